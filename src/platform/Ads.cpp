/*
 * Passes the game's advert requests to the one installed manager, or drops them when there is none
 * or adverts are off. The manager pointer and the switch are separate, so switching adverts off
 * and on again keeps the manager.
 */
#include "platform/Ads.h"

namespace furrow {

namespace {
AdsManager* g_manager = nullptr;
bool g_enabled = true;

AdsManager* serving() {
    return g_enabled ? g_manager : nullptr;
}

const char* cornerName(AdCorner corner) {
    return corner == AdCorner::TopLeft ? "top-left" : "top-right";
}
} // namespace

void showBanner(AdCorner corner) {
    if (AdsManager* m = serving()) m->showBanner(corner);
}

void hideBanner(AdCorner corner) {
    if (AdsManager* m = serving()) m->hideBanner(corner);
}

void showInterstitial() {
    if (AdsManager* m = serving()) m->showInterstitial();
}

void installAdsManager(AdsManager* manager) {
    g_manager = manager;
}

// The check keeps a manager that has already been replaced from removing its successor.
void uninstallAdsManager(AdsManager* manager) {
    if (g_manager == manager) g_manager = nullptr;
}

AdsManager* installedAdsManager() {
    return g_manager;
}

void setAdsEnabled(bool enabled) {
    g_enabled = enabled;
}

bool adsEnabled() {
    return g_enabled;
}

// ---------------------------------------------------------------- recording

RecordingAds::RecordingAds() : previous_(g_manager) {
    g_manager = this;
}

// Nested recorders must go in reverse order of creation, and the replaced manager must outlive
// this one, because previous_ is a plain pointer.
RecordingAds::~RecordingAds() {
    if (g_manager == this) g_manager = previous_;
}

void RecordingAds::showBanner(AdCorner corner) {
    calls.push_back(std::string("show banner ") + cornerName(corner));
}

void RecordingAds::hideBanner(AdCorner corner) {
    calls.push_back(std::string("hide banner ") + cornerName(corner));
}

void RecordingAds::showInterstitial() {
    calls.push_back("show interstitial");
}

} // namespace furrow
