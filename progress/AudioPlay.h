// The one sound object: plays the click, touch and cell-touch clips; survives scene changes.
#pragma once

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Services.h"

namespace qm {

// The sound player on an object: hands one-shot clips to the front end's player, which
// overlaps them with whatever already plays. Without a player (a silent front end) it is mute.
class SoundSource : public Component {
  public:
    void PlayOneShot(const SoundRef& clip);
};

class AudioPlay : public Component {
  public:
    static inline Ref<AudioPlay> Inst;

    // Clips are set in the layout; the sound object never loads or replaces them.
    AudioPlay(SoundRef click, SoundRef cellTouch, SoundRef touch)
        : clickClip(std::move(click)),
          cellTouchClip(std::move(cellTouch)),
          touchClip(std::move(touch)) {}

    Ref<SoundSource> myAudio;

    void Awake() override;
    void Start() override;

    void PlayClick();
    void PlayCellTouchSound();
    void PlayTouchSound();

  private:
    void Play(const SoundRef& clip);
    SoundRef clickClip;
    SoundRef cellTouchClip;
    SoundRef touchClip;
};

}  // namespace qm
