#pragma once

#include "platform/Ads.h"
#include "platform/Describe.h"

#include <string>
#include <vector>

namespace furrow {

class Text;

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

} // namespace furrow
