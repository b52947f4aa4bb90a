/*
 * Passes each step on to the writer, putting the start byte before a record; the log line holds
 * the time of the last byte and the record without that start byte.
 */
#include "tools/devsim/player.h"

#include "tools/devsim/byte_text.h"
#include "formats/record.h"
#include "tools/devsim/record.h"

namespace tessivane::devsim {

void Player::record(const std::string& recordBytes) {
    frame_.assign(1, tessivane::kRecordStart);
    frame_ += recordBytes;
    const std::int64_t lastByteNs = writer_.send(frame_);
    if (sentLog_) *sentLog_ << lastByteNs << ' ' << toHex(recordBytes) << '\n';
}

void Player::raw(const std::string& bytes) { writer_.send(bytes); }

void Player::pause(std::uint32_t milliseconds) { writer_.pause(milliseconds); }

}  // namespace tessivane::devsim
