#pragma once
// The advertising manager: banners at the top-left and top-right corners and
// interstitial adverts. The game asks for adverts through the requests below;
// whichever manager is installed shows them. Ours shows house adverts for the
// game's own levels and vehicles (HouseAds); tests install RecordingAds.
//
// With no manager installed, or with adverts switched off, every request is
// skipped and nothing else changes.

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Registry.h"

#include <string>
#include <vector>

namespace furrow {

class Text;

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

// House adverts, set up in the splash scene: the first one made stays across
// scene changes and serves every request; each one, once set up, leads on to
// the scene at list position 1 (the menu). Its banners and interstitial are
// its own child objects; the interstitial closes when the player closes it or
// by itself after a few seconds. Both waits count real time, so a splash
// reached from a paused game still moves on.
class HouseAds : public Component, public AdsManager {
  public:
    bool showAdverts = true;          // the setting; off, nothing is installed
    float setupSeconds = 1.0f;        // the splash stays up this long
    float interstitialSeconds = 5.0f; // an unclosed interstitial goes after this
    Handle<Object> TopLeftBanner;     // shown and hidden whole
    Handle<Object> TopRightBanner;
    Handle<Object> InterstitialPanel;
    Handle<Text> TopLeftText; // filled with the next banner message
    Handle<Text> TopRightText;
    Handle<Text> InterstitialText; // filled with the next interstitial message
    std::vector<std::string> bannerMessages;
    std::vector<std::string> interstitialMessages;

    static Handle<HouseAds> instance; // the manager that stays

    void showBanner(AdCorner corner) override;
    void hideBanner(AdCorner corner) override;
    void showInterstitial() override;
    void closeInterstitial();

    void awake() override;
    void update() override;
    void onDestroy() override;

    static void describe(ClassBuilder<HouseAds>& c);

  private:
    std::string nextMessage(const std::vector<std::string>& messages, std::size_t& next);

    double setupLeft_ = 0.0;
    bool ledOn_ = false;
    std::string setUpIn_; // the scene it leads on from; gone, it leads nowhere
    double interstitialLeft_ = 0.0;
    std::size_t nextBanner_ = 0;
    std::size_t nextInterstitial_ = 0;
};

void registerAdsComponents(Registry& registry);

} // namespace furrow
