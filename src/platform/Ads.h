#pragma once
// The advertising manager: banners at the top-left and top-right corners and
// interstitial adverts. The game asks for adverts through the requests below;
// whichever manager is installed shows them. The game's own shows house
// adverts for its levels and vehicles (menu/HouseAds.h); tests install
// RecordingAds.
//
// With no manager installed, or with adverts switched off, every request is
// skipped and nothing else changes.

#include <string>
#include <vector>

namespace furrow {

enum class AdCorner { TopLeft, TopRight };

class AdsManager {
  public:
    virtual ~AdsManager() = default;
    virtual void showBanner(AdCorner corner) = 0;
    virtual void hideBanner(AdCorner corner) = 0;
    virtual void showInterstitial() = 0;
};

// --- the game's requests
void showBanner(AdCorner corner);
void hideBanner(AdCorner corner);
void showInterstitial();

// --- the manager in charge (not owned)
void installAdsManager(AdsManager* manager);
// Uninstalls manager if it is the one in charge.
void uninstallAdsManager(AdsManager* manager);
AdsManager* installedAdsManager();

// --- the switch for the whole run ("--no-ads" turns it off)
void setAdsEnabled(bool enabled);
bool adsEnabled();

// Writes down every request that reaches it, in order: "show banner
// top-left", "hide banner top-right", "show interstitial". Installed while
// it lives; the manager it replaced comes back when it goes.
class RecordingAds : public AdsManager {
  public:
    RecordingAds();
    ~RecordingAds() override;
    RecordingAds(const RecordingAds&) = delete;
    RecordingAds& operator=(const RecordingAds&) = delete;

    std::vector<std::string> calls;

    void showBanner(AdCorner corner) override;
    void hideBanner(AdCorner corner) override;
    void showInterstitial() override;

  private:
    AdsManager* previous_ = nullptr;
};

} // namespace furrow
