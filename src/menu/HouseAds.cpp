/*
 * Serves adverts out of child objects and message lists, and moves the splash scene on to the next
 * one. Every copy runs its own set-up countdown from awake, but only the first becomes the
 * instance, survives scene changes and, with adverts enabled, is installed as the ads manager.
 * Later calls to show a banner or interstitial take messages in rotation, each kind with its own
 * cursor. The update method drives both the set-up wait and the interstitial's timeout.
 */
#include "menu/HouseAds.h"

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/ui/Ui.h"

namespace furrow {

Handle<HouseAds> HouseAds::instance;

void HouseAds::awake() {
    // Set before the early return below, because a later copy still has to lead its own splash on.
    setupLeft_ = setupSeconds;
    setUpIn_ = Engine::current().scene().name();
    if (instance) return; // a splash shown again: the first manager keeps serving
    instance = this;
    Engine::current().keepAcrossScenes(object());
    if (showAdverts) installAdsManager(this);
}

void HouseAds::update() {
    const double dt = Engine::current().time().frameTime;
    if (!ledOn_) {
        // Once ledOn_ is set this block is skipped for good; the kept manager lives on in later
        // scenes and would otherwise request scene 1 again.
        setupLeft_ -= dt;
        // A scene change before the set-up is done (a script, a test) has
        // already taken the player on.
        if (Engine::current().scene().name() != setUpIn_) {
            ledOn_ = true;
        } else if (setupLeft_ <= 0.0) {
            ledOn_ = true;
            Engine::current().requestScene(1);
        }
    }
    if (interstitialLeft_ > 0.0) {
        interstitialLeft_ -= dt;
        if (interstitialLeft_ <= 0.0) closeInterstitial();
    }
}

void HouseAds::onDestroy() {
    uninstallAdsManager(this);
}

std::string HouseAds::nextMessage(const std::vector<std::string>& messages, std::size_t& next) {
    if (messages.empty()) return "";
    std::string m = messages[next % messages.size()];
    // With three messages and next at 2, the third is returned and next wraps to 0.
    next = (next + 1) % messages.size();
    return m;
}

void HouseAds::showBanner(AdCorner corner) {
    Object* banner = (corner == AdCorner::TopLeft ? TopLeftBanner : TopRightBanner).get();
    Text* text = (corner == AdCorner::TopLeft ? TopLeftText : TopRightText).get();
    if (!banner) return;
    // A banner already up keeps its message.
    if (!banner->activeSelf() && text) text->text = nextMessage(bannerMessages, nextBanner_);
    banner->setActive(true);
}

void HouseAds::hideBanner(AdCorner corner) {
    if (Object* banner = (corner == AdCorner::TopLeft ? TopLeftBanner : TopRightBanner).get())
        banner->setActive(false);
}

void HouseAds::showInterstitial() {
    Object* panel = InterstitialPanel.get();
    if (!panel) return;
    if (Text* text = InterstitialText.get())
        text->text = nextMessage(interstitialMessages, nextInterstitial_);
    panel->setActive(true);
    // Showing it again while open takes the next message and restarts the full wait.
    interstitialLeft_ = interstitialSeconds;
}

void HouseAds::closeInterstitial() {
    // Zero stops the countdown in update, so a panel closed by hand is not closed a second time.
    interstitialLeft_ = 0.0;
    setActive(InterstitialPanel, false);
}

void HouseAds::describe(ClassBuilder<HouseAds>& c) {
    c.field("showAdverts", &HouseAds::showAdverts)
        .field("setupSeconds", &HouseAds::setupSeconds)
        .field("interstitialSeconds", &HouseAds::interstitialSeconds)
        .field("TopLeftBanner", &HouseAds::TopLeftBanner)
        .field("TopRightBanner", &HouseAds::TopRightBanner)
        .field("InterstitialPanel", &HouseAds::InterstitialPanel)
        .field("TopLeftText", &HouseAds::TopLeftText)
        .field("TopRightText", &HouseAds::TopRightText)
        .field("InterstitialText", &HouseAds::InterstitialText)
        .field("bannerMessages", &HouseAds::bannerMessages)
        .field("interstitialMessages", &HouseAds::interstitialMessages)
        .staticField("instance", &HouseAds::instance)
        .op("closeInterstitial", &HouseAds::closeInterstitial);
}

} // namespace furrow
