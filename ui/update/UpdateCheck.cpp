#include "ui/update/UpdateCheck.h"

#include "platform/MainQueue.h"
#include "ui/settings/Settings.h"
#include "ui/update/Fetch.h"
#include "ui/update/Manifest.h"
#include "ui/update/ReferenceTime.h"
#include "ui/update/UpdateTesting.h"

#include <cstdlib>
#include <memory>

namespace zam::ui::update {

namespace {

constexpr double kThrottleSeconds = 12 * 60 * 60;
constexpr std::chrono::milliseconds kTimeout{15000};

// Never cleared by the product: one request per process.
std::atomic<bool> started{false};
std::atomic<int> inFlightCount{0};
std::atomic<std::chrono::milliseconds::rep> timeoutMs{kTimeout.count()};
std::string defaultUrlOverride;  // main thread, tests only

std::string defaultUrl() {
    return defaultUrlOverride.empty() ? std::string(ZAM_DEFAULT_UPDATE_URL) : defaultUrlOverride;
}

// An empty value is treated as unset, so that "ZAM_UPDATE_URL=" restores the default.
const char* urlFromEnvironment() {
    const char* value = std::getenv("ZAM_UPDATE_URL");
    return value && *value ? value : nullptr;
}

bool throttled() {
    Settings& settings = Settings::shared();
    // Only a manifest with "plugins" enables the throttle.
    if (!settings.get(kPluginsKey).is_object()) return false;
    return secondsSince2001() - settings.getDouble(kCheckedAtKey) < kThrottleSeconds;
}

void storeStep(void* context) {
    std::unique_ptr<Manifest> manifest(static_cast<Manifest*>(context));
    storeManifest(Settings::shared(), *manifest, secondsSince2001());
    generation().fetch_add(1);
}

// Worker thread: touches nothing shared but the main queue and the in-flight count.
void completed(std::optional<std::string> body) {
    if (body) {
        if (std::optional<Manifest> manifest = parseManifest(*body))
            dispatch_async_f(dispatch_get_main_queue(), new Manifest(std::move(*manifest)), storeStep);
    }
    inFlightCount.fetch_sub(1);
}

}  // namespace

void check() {
    if (started.exchange(true)) return;

    const char* environmentUrl = urlFromEnvironment();
    if (!environmentUrl && throttled()) return;

    const std::optional<std::string> url = checkedUrl(environmentUrl ? environmentUrl : defaultUrl());
    if (!url) return;

    inFlightCount.fetch_add(1);
    if (!fetchDetached(*url, std::chrono::milliseconds(timeoutMs.load()), completed)) inFlightCount.fetch_sub(1);
}

namespace testing {

void reset() { started.store(false); }

bool inFlight() { return inFlightCount.load() > 0; }

void setTimeout(std::chrono::milliseconds timeout) { timeoutMs.store(timeout.count()); }

void setDefaultUrl(const std::string& url) { defaultUrlOverride = url; }

}  // namespace testing

}  // namespace zam::ui::update
