// The sound object and the sound player component it plays through.
#include "progress/AudioPlay.h"

#include "platform/runtime/Runtime.h"

namespace qm {

void SoundSource::PlayOneShot(const SoundRef& clip) {
    if (SoundPlayer* p = GetRuntime().GetServices().sound; p && clip) {
        p->PlayOneShot(clip);
    }
}

void AudioPlay::Awake() {
    if (!Inst) {
        Inst = this;
        GetRuntime().DontDestroyOnLoad(GetGameObject());
    } else if (Inst != this) {
        GetRuntime().Destroy(GetGameObject());
    }
}

void AudioPlay::Start() {
    myAudio = GetGameObject().GetComponent<SoundSource>();
}

void AudioPlay::Play(const SoundRef& clip) {
    // A press in the very first frame can come before Start; take the player then.
    if (!myAudio) {
        myAudio = GetGameObject().GetComponent<SoundSource>();
    }
    if (myAudio) {
        myAudio->PlayOneShot(clip);
    }
}

void AudioPlay::PlayClick() {
    Play(clickClip);
}

void AudioPlay::PlayCellTouchSound() {
    Play(cellTouchClip);
}

void AudioPlay::PlayTouchSound() {
    Play(touchClip);
}

}  // namespace qm
