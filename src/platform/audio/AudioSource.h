#pragma once
// A sound on an object. Its clip names one of the game's synthesised clips
// ("engine_idle", "coin", "cow", ... see audio/Clip.h). A looped source with
// playOnAwake sounds exactly while its object is active and the source is
// enabled: switching the object on and off switches the sound.
//
//   { "type": "AudioSource", "clip": "engine_idle", "loop": true,
//     "playOnAwake": true, "volume": 0.6 }

#include "platform/Describe.h"
#include "platform/audio/Mixer.h"

#include <string>

namespace furrow {

class AudioSource : public Component {
  public:
    std::string clip;         // the clip play() plays
    float volume = 1.0f;      // gain, 0 or more
    float pitch = 1.0f;       // playback rate: 2 plays an octave up and twice as fast
    bool loop = false;        // play() repeats the clip until stopped
    bool playOnAwake = false; // play() whenever the source comes on

    // Plays clip from its start, ending what play() played before. Nothing
    // happens while the source is off or there is no sound system.
    void play();
    void stop();
    // Whether what play() started still sounds.
    bool isPlaying() const;
    // Plays a clip once on top of everything else; it rings out even if the
    // source goes off. volumeScale multiplies the source's volume.
    void playOneShot(const std::string& oneShot, float volumeScale = 1.0f);

    // Change the sound being played as well as the fields.
    void setVolume(float v);
    void setPitch(float p);

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    static void describe(ClassBuilder<AudioSource>& c);

  private:
    VoiceId voice_;
};

} // namespace furrow
