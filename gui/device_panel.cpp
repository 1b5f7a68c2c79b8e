#include "gui/device_panel.h"

namespace tolva {

namespace {
constexpr const char* kEndsWriteQuestion = "Идёт запись настроек. Прервать запись и закрыть программу?";
constexpr const char* kAfterWriteQuestion = "Идёт запись настроек. Закрыть программу после окончания записи?";
}  // namespace

void DevicePanel::WatchWrites(const WorkerSlot& slot, WriteOnClose onClose,
                              std::function<bool(const Worker*)> isWrite) {
  writes_.push_back({&slot, onClose, std::move(isWrite)});
}

QString DevicePanel::CloseQuestion() const {
  for (const WatchedWrites& watched : writes_) {
    const Worker* running = watched.slot->Current();
    if (running == nullptr || (watched.isWrite && !watched.isWrite(running))) continue;
    return QString::fromUtf8(watched.onClose == WriteOnClose::RunsToEnd ? kAfterWriteQuestion : kEndsWriteQuestion);
  }
  return {};
}

}  // namespace tolva
