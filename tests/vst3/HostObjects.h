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
    vst3_abi::tresult queryInterface(const vst3_abi::TUID iid, void** obj) override {
        if (vst3_abi::FUnknown::iid.is(iid) || Interface::iid.is(iid)) {
            *obj = this;
            return vst3_abi::kResultOk;
        }
        *obj = nullptr;
        return vst3_abi::kNoInterface;
    }
    vst3_abi::uint32 addRef() override { return 1; }
    vst3_abi::uint32 release() override { return 1; }
};

class MemoryStream final : public HostObject<vst3_abi::IBStream> {
  public:
    MemoryStream() = default;
    explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}
    const std::string& bytes() const { return bytes_; }

    vst3_abi::tresult read(void* buffer, vst3_abi::int32 numBytes, vst3_abi::int32* numBytesRead) override;
    vst3_abi::tresult write(void* buffer, vst3_abi::int32 numBytes, vst3_abi::int32* numBytesWritten) override;
    vst3_abi::tresult seek(vst3_abi::int64 pos, vst3_abi::int32 mode, vst3_abi::int64* result) override;
    vst3_abi::tresult tell(vst3_abi::int64* pos) override;

  private:
    std::string bytes_;
    size_t at_ = 0;
};

class ParamQueue final : public HostObject<vst3_abi::IParamValueQueue> {
  public:
    explicit ParamQueue(vst3_abi::ParamID id) : id_(id) {}
    vst3_abi::ParamID getParameterId() override { return id_; }
    vst3_abi::int32 getPointCount() override { return static_cast<vst3_abi::int32>(points_.size()); }
    vst3_abi::tresult getPoint(vst3_abi::int32 index, vst3_abi::int32& offset, vst3_abi::ParamValue& value) override;
    vst3_abi::tresult addPoint(vst3_abi::int32 offset, vst3_abi::ParamValue value, vst3_abi::int32& index) override;
    vst3_abi::ParamID id() const { return id_; }
    const std::vector<std::pair<vst3_abi::int32, vst3_abi::ParamValue>>& points() const { return points_; }

  private:
    vst3_abi::ParamID id_;
    std::vector<std::pair<vst3_abi::int32, vst3_abi::ParamValue>> points_;
};

class ParamChanges final : public HostObject<vst3_abi::IParameterChanges> {
  public:
    vst3_abi::int32 getParameterCount() override { return static_cast<vst3_abi::int32>(queues_.size()); }
    vst3_abi::IParamValueQueue* getParameterData(vst3_abi::int32 index) override;
    vst3_abi::IParamValueQueue* addParameterData(const vst3_abi::ParamID& id, vst3_abi::int32& index) override;

    // A point at `offset`, in the queue of its parameter (made when missing).
    void add(vst3_abi::ParamID id, vst3_abi::int32 offset, vst3_abi::ParamValue value);
    // The queue of `id`, or null.
    const ParamQueue* find(vst3_abi::ParamID id) const;
    bool empty() const { return queues_.empty(); }

  private:
    std::deque<ParamQueue> queues_;
};

}  // namespace vst3test
