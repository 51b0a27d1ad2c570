#pragma once
// The level controller of the gameplay scene: puts the chosen vehicle at the
// chosen level's start, runs the countdown, offers the win and the fail, and
// answers every button of the level's panels and overlay.

#include "level/FailReason.h"
#include "platform/Describe.h"

#include <string>
#include <vector>

namespace furrow {

class HitFlash;
class Text;

class GameManager : public Component {
  public:
    // --- scene objects
    Handle<Object> WinPanel;
    Handle<Object> FailedPanel;
    Handle<Object> Pause;
    Handle<Object> messages; // instruction panel of farming levels
    Handle<Object> Setting;
    Handle<Object> Timer_sprite;
    Handle<Object> RC_Cam; // the driving camera rig
    Handle<Object> Water_Btn;
    Handle<Object> Seed_Btn;
    Handle<Object> Canvas_Game; // the in-level control overlay
    Handle<Object> Sound_eff;   // engine sound while the pedal is held
    Handle<Object> Sound_eff2;  // engine sound while it is released
    Handle<Object> Eng_Btn;
    Handle<Object> Parking_area;
    std::vector<Handle<Object>> currentPosition; // start marker of each level
    std::vector<Handle<Object>> Trucks;          // the drivable vehicles, by vehicle index
    std::vector<Handle<Object>> levels;          // root object of each level
    std::vector<Handle<Object>> modelevels;
    std::vector<std::string> message; // instruction text of each level
    Handle<Text> mes;
    Handle<Text> jobText; // the task on the farming levels' instruction panel
    int levelno = 0;      // level index in play
    int Vehicleno = 0;    // vehicle index in play
    Handle<Object> Img;
    static Handle<GameManager> instance;
    Handle<Text> m_timerLabel;
    std::vector<int> s_minutes;
    std::vector<int> s_second;
    static bool m_startTimer;
    std::vector<Handle<Object>> Carriage;
    static bool next;
    std::vector<Handle<Object>> Particle_obj; // finish effect of each level
    Handle<Object> BlackScene;
    bool engine_Bool = false; // the engine has been started
    bool firstPlay = false;   // the level had never been started before: its key hints show

    // --- HUD and panels of our own
    Handle<Text> failReason;   // the fail panel's line saying why
    Handle<HitFlash> hitFlash; // the HUD's response to a cone hit

    void awake() override;
    void start() override;
    void update() override;

    void Win();
    void Failed();
    // Fails the level and says why on the fail panel (the first reason stays).
    void failBecause(FailReason why);
    // What the player's text for a reason reads.
    static std::string reasonText(FailReason why);
    // The vehicle hit a cone, its count-th; the HUD answers it (the last
    // allowed hit also warns) and the win panel shows the count.
    void coneHit(int count, int allowed);
    // A win sequence begins: from now on the level is won, its countdown
    // stands still and no fail can follow. False when the level was already
    // won or failed, so that a second sequence and a second payout never start.
    bool beginWin();
    void ImgSp();
    void Off();
    void GameManger_Function(std::string btn);
    void OnPointDown();
    void OnPointUp();

    // --- the level so far, for the win panel
    int coinsEarned() const; // the balance now less the balance at the start
    int conesHit() const { return cones_; }
    int starsEarned() const { return stars_; } // of the win, 0 before it

    float GetInitialTime() const;
    int GetLeftMinutes() const;
    int GetLeftSeconds() const;

    // The countdown as shown: "0 2 : 3 9".
    static std::string formatCountdown(int minutes, int seconds);

    // The vehicle and field controllers (in missions/) build on this one; the
    // few things it asks of them go through these, which they fill in when
    // their classes are registered.
    struct MissionHooks {
        void (*startWatering)() = nullptr;             // "WaterParticle" was pressed
        void (*showInstructionCamera)(bool) = nullptr; // around the farming intro
    };
    static MissionHooks missions;

    static void describe(ClassBuilder<GameManager>& c);

  private:
    enum class Outcome { InPlay, Won, Failed };

    Task Pro_Instruction();
    Task Pro_Scene();
    void setDrivingCameraRange(float farClip);
    void aimFollowCamera();

    Handle<Object> Truck; // the vehicle in play
    Outcome outcome = Outcome::InPlay;
    int cashAtStart_ = 0;
    int cones_ = 0; // as the vehicle's controller last told
    int stars_ = 0;

  public:
    // The countdown: the start value before it runs, then what is left.
    int m_startingMinutes = 2;
    int m_seconds = 0;
    float m_leftTime = 0.0f;
};

} // namespace furrow
