/*
 * Describes the six T75 settings fields in one table. Each row gives the key, the settings-file
 * key, the AT command prefix and how a value is checked: by a list test, a whole-number range, or
 * a length and key filter.
 */
#include "devices/t75/fields_t75.h"

#include <array>

#include "devices/t75/edits_t75.h"
#include "devices/t75/settings_t75.h"

namespace tolva::t75 {

namespace {

bool IsModeValue(const std::string& text) { return ModeIndexOfText(text) >= 0; }
bool IsBandValue(const std::string& text) { return BandIndexOfText(text) >= 0; }

// Device and Port share one command since both set the port; having no file key, neither is part
// of the settings file.
const std::array<FieldRule, 6> kFields = {{
    {.key = "Mode", .fileKey = "Mode", .command = "AT$MODE=", .pattern = IsModeValue,
     .expected = "ROUTER, CANPROXY, RS485 или MONITOR"},
    {.key = "Band", .fileKey = "Band", .command = "AT$BAND=", .pattern = IsBandValue, .expected = "1..3"},
    {.key = "Power", .fileKey = "Power", .command = "AT$POWER=", .whole = true, .min = kMinPower, .max = kMaxPower},
    {.key = "NetKey", .fileKey = "AccessKey", .command = "AT$NETKEY=", .maxLength = kMaxKeyLength,
     .keys = KeyFilter::LettersDigits, .secret = true},
    {.key = "Device", .command = "AT$PORT1=", .pattern = IsPresetNumber, .expected = "номер прибора учета"},
    {.key = "Port", .command = "AT$PORT1=", .pattern = IsPortText, .expected = "например 9600,8,N,1"},
}};

}  // namespace

FieldTable T75Fields() { return kFields; }

}  // namespace tolva::t75
