/*
 * Controls one level from set-up to result. awake() places the chosen vehicle and start() sets the
 * time; a parking level then counts down at once, while a farming level waits for the "GotIt"
 * command. update() runs the countdown and fails the level at zero. The outcome leaves InPlay
 * once, for either a win or a loss, and the later calls respect it. Buttons arrive as text
 * commands in GameManger_Function(), and engine_Bool tells the vehicle and its sounds whether the
 * engine runs.
 */
#include "level/GameManager.h"

#include "level/HitFlash.h"
#include "menu/Menu.h"
#include "platform/Ads.h"
#include "platform/Engine.h"
#include "platform/Language.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/audio/AudioControl.h"
#include "platform/physics/FollowCamera.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "state/LevelCatalogue.h"
#include "state/StoreKeys.h"

#include <cmath>

namespace furrow {

// These statics outlive a single level object, so start() clears next and sets m_startTimer again
// for parking and farming levels.
Handle<GameManager> GameManager::instance;
bool GameManager::m_startTimer = false;
GameManager::MissionHooks GameManager::missions;
bool GameManager::next = false;

namespace {

Store& store() {
    return Engine::current().store();
}

// Gives null for an index outside the list, negative ones included, so a stored level number of 0,
// which becomes index -1, is caught by the callers' null checks.
template <class T> T* at(const std::vector<T>& v, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? const_cast<T*>(&v[std::size_t(i)])
                                                            : nullptr;
}

} // namespace

// 2 minutes and 5 seconds become "0 2 : 0 5". A number of three digits keeps them all: 100 becomes
// "1 0 0".
std::string GameManager::formatCountdown(int minutes, int seconds) {
    // The "0 0" number format: tens digit, a space, units digit.
    auto two = [](int n) {
        std::string digits = std::to_string(n);
        if (digits.size() < 2) digits = "0" + digits;
        std::string out;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            if (i) out += ' ';
            out += digits[i];
        }
        return out;
    };
    return two(minutes) + " : " + two(seconds);
}

void GameManager::awake() {
    if (!instance) instance = this;
    // The pause and fail panels stop time by setting the scale to 0, and the "Menu" command leaves
    // it there. Without this reset the next level would start frozen.
    Engine::current().setTimeScale(1.0);
    setAudioPaused(false);
    // The balance on entry, from which coinsEarned() works out the level's gain.
    cashAtStart_ = store().getInt(keys::Cash);

    // The vehicle number is used as an index as it stands, while level numbers start at 1 and need
    // one taken off.
    const int v = store().getInt(keys::Truck_No);
    const int L = store().getInt(keys::Levelno);
    Handle<Object>* vehicle = at(Trucks, v);
    Handle<Object>* marker = at(currentPosition, L - 1);
    // Checked before the level is marked as played, so a level that could not be set up leaves
    // that record untouched.
    if (!vehicle || !*vehicle || !marker || !*marker) {
        logLine(LogLevel::warning, "GamePlay: no vehicle " + std::to_string(v) +
                                       " or no start for level " + std::to_string(L));
        return;
    }
    Object& truck = **vehicle;
    truck.setActive(true);
    Truck = &truck;
    // The marker's local offset is taken as the world position, as levels
    // were laid out with their markers under a root at the origin.
    truck.setPosition((*marker)->localPosition);
    truck.setRotation((*marker)->rotation());
    if (Handle<Object>* root = at(levels, L - 1)) setActive(*root, true);
    levelno = L - 1;
    Vehicleno = v;
    // Read before the next line writes the mark, or no play would ever count as the first.
    firstPlay = store().getInt(keys::levelPlayed(L)) == 0;
    store().setInt(keys::levelPlayed(L), 1);
    if (std::string* text = at(message, levelno)) {
        if (mes) mes->text = *text;
        if (jobText) jobText->text = *text;
    }
    engine_Bool = false;
    // A parking level offers the engine button straight away. A farming level opens on its
    // instructions with the game canvas hidden and a short camera range; "GotIt" undoes both and
    // shows the button.
    if (furrow::levels::isParkingIndex(levelno)) {
        setActive(Eng_Btn, true);
        setActive(Parking_area, true);
    }
    if (furrow::levels::isFarmingIndex(levelno)) {
        setActive(Canvas_Game, false);
        setDrivingCameraRange(10.0f);
        setActive(Parking_area, false);
        startCoroutine(Pro_Instruction());
    }
    showBanner(AdCorner::TopRight);
}

void GameManager::start() {
    next = false;
    // A level without a time of its own keeps the values already in the two fields.
    if (auto time = furrow::levels::timeOf(levelno)) {
        m_startingMinutes = time->minutes;
        m_seconds = time->seconds;
    }
    // A farming intro holds the countdown: it shows the level's own time.
    if (m_timerLabel) m_timerLabel->text = formatCountdown(m_startingMinutes, m_seconds);
    if (furrow::levels::isParkingIndex(levelno)) {
        // Has to follow the lines above, as GetInitialTime() adds up the minutes and seconds they
        // set.
        m_leftTime = GetInitialTime();
        m_startTimer = true;
        // Aimed before the camera rig is switched on, so it already has its target when it becomes
        // active.
        aimFollowCamera();
        logLine(LogLevel::debug, "Check1");
        setActive(RC_Cam, true);
    }
    if (furrow::levels::isFarmingIndex(levelno)) {
        setActive(messages, true);
        m_leftTime = GetInitialTime();
        m_startTimer = false;
    }
}

void GameManager::update() {
    // The second test keeps a finished countdown from failing the level again.
    if (!m_startTimer || !(m_leftTime > 0.0f)) return;
    m_leftTime -= float(Engine::current().time().deltaTime);
    // With 65.5 seconds left these give 1 and 5, shown as "0 1 : 0 5".
    m_startingMinutes = GetLeftMinutes();
    m_seconds = GetLeftSeconds();
    if (m_leftTime > 0.0f) {
        if (m_timerLabel) m_timerLabel->text = formatCountdown(m_startingMinutes, m_seconds);
        return;
    }
    // Written as fixed text because the last step usually overshoots: at -0.01 seconds both the
    // minutes and the seconds would round down to -1.
    if (m_timerLabel) m_timerLabel->text = "0 0 : 0 0";
    m_startTimer = false;
    failBecause(FailReason::TimeUp);
}

// update() overwrites both fields with the time left, so this is the level's full time only until
// the countdown first runs.
float GameManager::GetInitialTime() const {
    return float(m_startingMinutes * 60 + m_seconds);
}

int GameManager::GetLeftMinutes() const {
    return int(std::floor(m_leftTime / 60.0f));
}

int GameManager::GetLeftSeconds() const {
    return int(std::floor(std::fmod(m_leftTime, 60.0f)));
}

// Settles the win without showing the panel. It returns true for the first caller only, and
// stopping the timer both rules out a later time-up and freezes the time that the stars are worked
// out from.
bool GameManager::beginWin() {
    if (outcome != Outcome::InPlay) return false;
    outcome = Outcome::Won;
    m_startTimer = false;
    return true;
}

void GameManager::Win() {
    if (outcome == Outcome::Failed) return;
    // The result is ignored on purpose: the win may have been settled by an earlier beginWin(),
    // and the panel and rewards are still due.
    beginWin();
    const std::string key = keys::levelUnlocked(Menu::levelnum + 1);
    if (store().getInt(key) == 0) {
        store().setInt(key, 1);
        logLine(LogLevel::debug, std::to_string(store().getInt(key)));
    }
    engine_Bool = false;
    // Zero means not scored yet, so a repeated call does not score again. The store keeps the best
    // result: with 3 stars stored, a run worth 2 changes nothing.
    if (stars_ == 0) {
        stars_ = levels::starsFor(levelno, m_leftTime, conesHit());
        const std::string starsKey = keys::levelStars(levels::numberOf(levelno));
        if (store().getInt(starsKey) < stars_) store().setInt(starsKey, stars_);
    }
    setActive(WinPanel, true);
}

int GameManager::coinsEarned() const {
    // Entering with 500 and holding 620 now gives 120. Anything spent meanwhile would lower the
    // figure.
    return store().getInt(keys::Cash) - cashAtStart_;
}

std::string GameManager::reasonText(FailReason why) {
    switch (why) {
    case FailReason::TimeUp:
        return phrase("Time is up");
    case FailReason::Cones:
        return phrase("Too many cones hit");
    case FailReason::Water:
        return phrase("The vehicle went into the water");
    case FailReason::Wrecked:
        return phrase("The vehicle is wrecked");
    case FailReason::Herd:
        return phrase("You drove into the herd");
    case FailReason::Unknown:
        // Leaves the switch for the general text below.
        break;
    }
    return phrase("The level is lost");
}

void GameManager::failBecause(FailReason why) {
    // Set before Failed() changes the outcome, and only while in play, so the first reason stands:
    // a vehicle that reaches the water after the time ran out still reads "Time is up".
    if (outcome == Outcome::InPlay && failReason) failReason->text = reasonText(why);
    Failed();
}

// With 3 cones allowed, the third flashes with true as the last one permitted, earlier ones with
// false, and the fourth does not flash. The count is kept in every case.
void GameManager::coneHit(int count, int allowed) {
    cones_ = count;
    if (count > allowed) return; // the fail panel answers that one
    if (HitFlash* flash = hitFlash.get()) flash->flash(count == allowed);
}

void GameManager::Failed() {
    // A win already settled cannot turn into a loss. A second failure passes this test but only
    // repeats the same settings.
    if (outcome == Outcome::Won) return;
    outcome = Outcome::Failed;
    m_startTimer = false;
    setActive(FailedPanel, true);
    Engine::current().setTimeScale(0.0);
    engine_Bool = false;
}

void GameManager::ImgSp() {
    setActive(Img, true);
    // Off() is asked for by its name as text, so renaming it means changing this string too.
    invoke("Off", 1.6f);
}

void GameManager::Off() {
    setActive(Img, false);
}

// Commands are matched by exact text and an unknown one does nothing. Besides the buttons,
// focusChanged() sends "Pause" when the window loses focus.
void GameManager::GameManger_Function(std::string btn) {
    Engine& e = Engine::current();
    if (btn == "Menu") {
        e.requestScene("Splash");
        hideBanner(AdCorner::TopRight);
    } else if (btn == "Restart") {
        e.requestScene("GamePlay");
        hideBanner(AdCorner::TopRight);
        // Undoes the stop left by the pause or fail panel.
        e.setTimeScale(1.0);
        engine_Bool = false;
    } else if (btn == "Pause") {
        // The fail panel already holds the game still; a pause over it
        // would set the failed level running again on "Resume".
        if (outcome == Outcome::Failed) return;
        setActive(Pause, true);
        e.setTimeScale(0.0);
    } else if (btn == "Resume") {
        setActive(Pause, false);
        e.setTimeScale(1.0);
        setAudioPaused(false);
    } else if (btn == "Done") {
        setActive(messages, false);
    } else if (btn == "Setting") {
        setActive(Setting, true);
        // Slows time to a thousandth instead of stopping it, so a 16 ms frame still advances the
        // game by 0.016 ms.
        e.setTimeScale(0.001);
    } else if (btn == "SettingOff") {
        // The settings are opened from the pause panel and close back onto
        // it, with the game stopped again until "Resume".
        setActive(Setting, false);
        setActive(Pause, true);
        e.setTimeScale(0.0);
        setAudioPaused(false);
    } else if (btn == "Next") {
        // The flag is stored and flushed before the menu scene is requested.
        e.store().setInt(keys::IsNext, 1);
        e.store().flush();
        e.requestScene("Menu");
        hideBanner(AdCorner::TopRight);
    } else if (btn == "WaterParticle") {
        setActive(Water_Btn, false);
        if (missions.startWatering) missions.startWatering();
    } else if (btn == "SeedParticle") {
        setActive(Seed_Btn, false);
    } else if (btn == "GotIt") {
        // Ends a farming intro: the camera sees far again and the countdown begins. The timer was
        // held until now, so the fields still contain the full time.
        setDrivingCameraRange(150.0f);
        setActive(messages, false);
        m_leftTime = GetInitialTime();
        m_startTimer = true;
        aimFollowCamera();
        setActive(Canvas_Game, true);
        startCoroutine(Pro_Scene());
        setActive(Eng_Btn, true);
    } else if (btn == "Skipper") {
        // Starts the engine. EngineIgnition passes the flag on to the driver, and hiding the
        // button also ends its reminder.
        engine_Bool = true;
        setActive(Eng_Btn, false);
    }
}

void GameManager::OnPointDown() {
    // With the engine off the pedal leaves both sounds as they are. With it on, Sound_eff is
    // active while the pedal is down and Sound_eff2 while it is up.
    if (!engine_Bool) return;
    setActive(Sound_eff, true);
    setActive(Sound_eff2, false);
}

void GameManager::OnPointUp() {
    if (!engine_Bool) return;
    setActive(Sound_eff, false);
    setActive(Sound_eff2, true);
}

Task GameManager::Pro_Instruction() {
    co_await wait(0.1f);
    // The hook is looked up after the wait, so one set in the meantime is still called.
    // Pro_Scene() works the same way to turn the view off.
    if (missions.showInstructionCamera) missions.showInstructionCamera(true);
}

Task GameManager::Pro_Scene() {
    co_await wait(0.1f);
    if (missions.showInstructionCamera) missions.showInstructionCamera(false);
}

void GameManager::setDrivingCameraRange(float farClip) {
    if (Object* rig = RC_Cam.get())
        if (Camera* camera = rig->getInChildren<Camera>(true)) camera->farClipPlane = farClip;
}

// Looks the vehicle up again from the stored number. With no such vehicle or no camera rig the
// target stays as it was.
void GameManager::aimFollowCamera() {
    Handle<Object>* vehicle = at(Trucks, Engine::current().store().getInt(keys::Truck_No));
    if (!vehicle || !RC_Cam) return;
    if (FollowCamera* follow = RC_Cam->getInChildren<FollowCamera>(true)) follow->target = *vehicle;
}

void GameManager::describe(ClassBuilder<GameManager>& c) {
    // The registered names are separate strings, so renaming a member does not change the name it
    // is known by here.
    c.field("WinPanel", &GameManager::WinPanel)
        .field("FailedPanel", &GameManager::FailedPanel)
        .field("Pause", &GameManager::Pause)
        .field("messages", &GameManager::messages)
        .field("Setting", &GameManager::Setting)
        .field("Timer_sprite", &GameManager::Timer_sprite)
        .field("RC_Cam", &GameManager::RC_Cam)
        .field("Water_Btn", &GameManager::Water_Btn)
        .field("Seed_Btn", &GameManager::Seed_Btn)
        .field("Canvas_Game", &GameManager::Canvas_Game)
        .field("Sound_eff", &GameManager::Sound_eff)
        .field("Sound_eff2", &GameManager::Sound_eff2)
        .field("Eng_Btn", &GameManager::Eng_Btn)
        .field("Parking_area", &GameManager::Parking_area)
        .field("Truck", &GameManager::Truck)
        .field("currentPosition", &GameManager::currentPosition)
        .field("Trucks", &GameManager::Trucks)
        .field("levels", &GameManager::levels)
        .field("modelevels", &GameManager::modelevels)
        .field("message", &GameManager::message)
        .field("mes", &GameManager::mes)
        .field("jobText", &GameManager::jobText)
        .field("levelno", &GameManager::levelno)
        .field("Vehicleno", &GameManager::Vehicleno)
        .field("Img", &GameManager::Img)
        .staticField("instance", &GameManager::instance)
        .field("m_timerLabel", &GameManager::m_timerLabel)
        .field("s_minutes", &GameManager::s_minutes)
        .field("s_second", &GameManager::s_second)
        .field("m_startingMinutes", &GameManager::m_startingMinutes)
        .field("m_seconds", &GameManager::m_seconds)
        .field("m_leftTime", &GameManager::m_leftTime)
        .staticField("m_startTimer", &GameManager::m_startTimer)
        .field("Carriage", &GameManager::Carriage)
        .staticField("next", &GameManager::next)
        .field("Particle_obj", &GameManager::Particle_obj)
        .field("BlackScene", &GameManager::BlackScene)
        .field("engine_Bool", &GameManager::engine_Bool)
        .field("failReason", &GameManager::failReason)
        .field("hitFlash", &GameManager::hitFlash)
        .field("firstPlay", &GameManager::firstPlay)
        .op("Win", &GameManager::Win)
        .op("Failed", &GameManager::Failed)
        .op("ImgSp", &GameManager::ImgSp)
        .op("Off", &GameManager::Off)
        .op("GameManger_Function", &GameManager::GameManger_Function)
        .op("OnPointDown", &GameManager::OnPointDown)
        .op("OnPointUp", &GameManager::OnPointUp);
}

} // namespace furrow
