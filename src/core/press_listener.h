#pragma once

#include <string>

// One frame of a recognised press, as the press model counts them: the press itself (repeat 0)
// and each frame that continues it while the button is held (1, 2, ...); without the press model
// every recognition is a press of its own.
struct RecognisedFrame {
    int key = 0;
    std::string keyName;
    unsigned repeat = 0;
};

class PressListener {
  public:
    virtual ~PressListener() = default;
    // Called on the thread that recognises for every recognised frame, before the key's entry
    // runs and whether or not one runs (no entry, the repeat delay); it must return at once.
    virtual void FrameRecognised(const RecognisedFrame& frame) = 0;
};
