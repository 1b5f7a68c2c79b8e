#pragma once
// TFormAbonent: the modal editor of one console abonent. It works on the
// panel's CurrentAbonent: edit mode fills the fields from it, confirming
// writes the checked values back.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <functional>

#include "devices/d246/abonent_form.h"

namespace tolva {

class TFormAbonent : public QDialog {
  Q_OBJECT
 public:
  enum Mode { kEdit = 0, kAdd = 1, kShowUnchanged = 2 };

  TFormAbonent(d246::TAbonent& currentAbonent, QWidget* parent);

  int mode = kAdd;

  void FormShow();
  void btnActionClick();
  void ImgSettingsClick();
  void miSaveNetworkSetT75Click() {}
  void miLoadNetworkSetT75Click() {}
  void miPrevNetworkSetT75Click() {}

  // Add mode: the key can be typed; edit mode: it is read-only and disabled.
  void SetKeyEditable(bool editable);

  // The fields as the rules see them, and back.
  d246::AbonentForm ReadForm() const;
  void ShowForm(const d246::AbonentForm& form);

  // A warning box with one OK button; tests replace it.
  std::function<void(const QString&)> ShowWarning;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();

  d246::TAbonent& current_;
  QSpinBox* edtKey_;
  QLineEdit* edtName_;
  QComboBox* selDriver_;
  QLineEdit* edtDevId_;
  QComboBox* edtSpeed_;
  QComboBox* edtBit_;
  QComboBox* edtStopBit_;
  QComboBox* edtParity_;
  QSpinBox* edtInterval_;
  QSpinBox* edtTimeOut_;
  QLineEdit* edtPassword_;
  QComboBox* selTypePassword_;
  QLineEdit* edtNetworkAddress_;
  QSpinBox* edtViewValue_;
  QCheckBox* flAdd_;
  QPushButton* btnAction_;
  QPushButton* btnCancel_;
  QLabel* ImgSettings_;
  QMenu* PopupMenu3_;
};

}  // namespace tolva
