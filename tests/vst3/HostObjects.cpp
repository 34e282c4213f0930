/*
 * Keeps in memory what a host would lend a plug-in: a byte stream with one position shared by
 * reading, writing and seeking, and parameter changes held as one queue of points per parameter.
 * Tests fill the changes through add, the plug-in reads them by index or adds its own, and find
 * looks up what it reported.
 */
#include "tests/vst3/HostObjects.h"

#include <algorithm>
#include <cstring>

namespace vst3test {

using namespace vst3_abi;

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    if (!buffer || numBytes < 0) return kInvalidArgument;
    // Clamping the position first stops the unsigned subtraction from wrapping after a seek past
    // the end; the count is then 0. With 10 bytes, position 8 and 4 requested, n is 2. A short
    // read still returns kResultOk, so the caller must look at numBytesRead.
    const size_t n = std::min(static_cast<size_t>(numBytes), bytes_.size() - std::min(at_, bytes_.size()));
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    if (numBytesRead) *numBytesRead = static_cast<int32>(n);
    return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
    if (!buffer || numBytes < 0) return kInvalidArgument;
    // Writing after a seek past the end fills the gap with zero bytes: 5 bytes and position 8
    // gives three zeros first.
    if (at_ > bytes_.size()) bytes_.resize(at_);
    // Overwrites what overlaps and appends the rest: 4 bytes written at 8 of 10 replace the last
    // two and make the length 12.
    bytes_.replace(at_, std::min(bytes_.size() - at_, static_cast<size_t>(numBytes)), static_cast<char*>(buffer),
                   static_cast<size_t>(numBytes));
    at_ += static_cast<size_t>(numBytes);
    if (numBytesWritten) *numBytesWritten = numBytes;
    return kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result) {
    // A mode other than set or current counts from the end.
    const int64 base = mode == kIBSeekSet   ? 0
                       : mode == kIBSeekCur ? static_cast<int64>(at_)
                                            : static_cast<int64>(bytes_.size());
    // Only a position before the start is refused, and at_ then stays as it was; one past the end
    // is allowed.
    if (base + pos < 0) return kInvalidArgument;
    at_ = static_cast<size_t>(base + pos);
    if (result) *result = static_cast<int64>(at_);
    return kResultOk;
}

tresult MemoryStream::tell(int64* pos) {
    if (!pos) return kInvalidArgument;
    *pos = static_cast<int64>(at_);
    return kResultOk;
}

tresult ParamQueue::getPoint(int32 index, int32& offset, ParamValue& value) {
    if (index < 0 || index >= getPointCount()) return kInvalidArgument;
    offset = points_[static_cast<size_t>(index)].first;
    value = points_[static_cast<size_t>(index)].second;
    return kResultOk;
}

// Points stay in the order they were added, with no sorting by offset and no merging of equal
// offsets.
tresult ParamQueue::addPoint(int32 offset, ParamValue value, int32& index) {
    points_.emplace_back(offset, value);
    index = getPointCount() - 1;
    return kResultOk;
}

IParamValueQueue* ParamChanges::getParameterData(int32 index) {
    if (index < 0 || index >= getParameterCount()) return nullptr;
    return &queues_[static_cast<size_t>(index)];
}

IParamValueQueue* ParamChanges::addParameterData(const ParamID& id, int32& index) {
    for (size_t i = 0; i < queues_.size(); ++i)
        if (queues_[i].getParameterId() == id) {
            index = static_cast<int32>(i);
            return &queues_[i];
        }
    // Appending to a deque leaves its other elements in place, so queue pointers handed out
    // earlier stay valid; a vector could move them.
    queues_.emplace_back(id);
    index = getParameterCount() - 1;
    return &queues_.back();
}

void ParamChanges::add(ParamID id, int32 offset, ParamValue value) {
    int32 index = 0;
    // index receives the queue's index and then the point's; neither is needed here.
    addParameterData(id, index)->addPoint(offset, value, index);
}

const ParamQueue* ParamChanges::find(ParamID id) const {
    for (const ParamQueue& q : queues_)
        if (q.id() == id) return &q;
    return nullptr;
}

}  // namespace vst3test
