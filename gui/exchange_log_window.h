#pragma once
// The exchange log window: what went over the wire, live. Non-modal, a tool
// window of its owner (kept above it, never taking the focus from it); it takes
// new entries from the process's log in batches on a timer, so a running
// exchange never waits for it.

#include <QDateTime>
#include <QWidget>
#include <cstdint>
#include <deque>

#include "core/serial/exchange_trace.h"

class QCheckBox;
class QPlainTextEdit;
class QTimer;

namespace tolva {

class ExchangeLogWindow : public QWidget {
 public:
  explicit ExchangeLogWindow(QWidget* parent = nullptr, ExchangeTrace& trace = ProcessTrace());

  void ShowCentredOn(QWidget* owner);
  // Takes what was appended since the last batch (the timer calls it).
  void TakeNewEntries();
  // The shown log as text, one entry a line; a port's opening names the time of day.
  QString LogText() const;
  // The log with a first line naming the date and time it was saved.
  bool SaveTo(const QString& path, QString& error) const;
  // The saved file's first line.
  static QString FileHeader(const QDateTime& saved);
  // The support bundle: the log as SaveTo saves it, the program's version, the
  // port and line format of the last opening, and that port's journal records
  // of the last day with the device they name (secrets masked as recorded).
  bool SaveSupportBundleTo(const QString& path, QString& error) const;

  static constexpr int kBatchMs = 200;

 private:
  struct Shown {
    TraceEntry entry;
    QDateTime wallTime;  // of a port's opening; invalid for other entries
  };
  QString LineOf(const Shown& shown, bool hex) const;
  void Rebuild();
  void Save();
  void SaveSupportBundle();
  // Asks for a file name in the home folder and saves there, or says why it could not.
  void SaveAs(const QString& title, const QString& name, const QString& filter,
              bool (ExchangeLogWindow::*saveTo)(const QString&, QString&) const);
  void Copy();
  void Clear();
  void OpenJournalFolder();

  ExchangeTrace& trace_;
  std::deque<Shown> entries_;  // at most the log's capacity
  uint64_t lastSequence_ = 0;
  QPlainTextEdit* text_;
  QCheckBox* hexBox_;
  QCheckBox* followBox_;
  QTimer* timer_;
};

}  // namespace tolva
