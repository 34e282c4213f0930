#pragma once

// What a VST3 host hands a plug-in, on the project's own interface declarations: a memory
// stream for state, and parameter changes for process calls.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "vst3/abi/Controller.h"
#include "vst3/abi/Processing.h"

namespace vst3test {

// Objects on the test's stack: the plug-in may count references, never ends their life.
template <class Interface>
class HostObject : public Interface {
  public:
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override {
        if (vst3::FUnknown::iid.is(iid) || Interface::iid.is(iid)) {
            *obj = this;
            return vst3::kResultOk;
        }
        *obj = nullptr;
        return vst3::kNoInterface;
    }
    vst3::uint32 addRef() override { return 1; }
    vst3::uint32 release() override { return 1; }
};

class MemoryStream final : public HostObject<vst3::IBStream> {
  public:
    MemoryStream() = default;
    explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}
    const std::string& bytes() const { return bytes_; }

    vst3::tresult read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override;
    vst3::tresult write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override;
    vst3::tresult seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
    vst3::tresult tell(vst3::int64* pos) override;

  private:
    std::string bytes_;
    size_t at_ = 0;
};

class ParamQueue final : public HostObject<vst3::IParamValueQueue> {
  public:
    explicit ParamQueue(vst3::ParamID id) : id_(id) {}
    vst3::ParamID getParameterId() override { return id_; }
    vst3::int32 getPointCount() override { return static_cast<vst3::int32>(points_.size()); }
    vst3::tresult getPoint(vst3::int32 index, vst3::int32& offset, vst3::ParamValue& value) override;
    vst3::tresult addPoint(vst3::int32 offset, vst3::ParamValue value, vst3::int32& index) override;
    vst3::ParamID id() const { return id_; }
    const std::vector<std::pair<vst3::int32, vst3::ParamValue>>& points() const { return points_; }

  private:
    vst3::ParamID id_;
    std::vector<std::pair<vst3::int32, vst3::ParamValue>> points_;
};

class ParamChanges final : public HostObject<vst3::IParameterChanges> {
  public:
    vst3::int32 getParameterCount() override { return static_cast<vst3::int32>(queues_.size()); }
    vst3::IParamValueQueue* getParameterData(vst3::int32 index) override;
    vst3::IParamValueQueue* addParameterData(const vst3::ParamID& id, vst3::int32& index) override;

    // A point at `offset`, in the queue of its parameter (made when missing).
    void add(vst3::ParamID id, vst3::int32 offset, vst3::ParamValue value);
    // The queue of `id`, or null.
    const ParamQueue* find(vst3::ParamID id) const;
    bool empty() const { return queues_.empty(); }

  private:
    std::deque<ParamQueue> queues_;
};

}  // namespace vst3test
