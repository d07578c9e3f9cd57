#pragma once
// The animation player: plays a clip of uncompressed frames from a RIFF/AVI file in a picture area.
// Setting FileName reads the clip; once pending events have run, OpenComplete tells the window that it
// is ready (ReadyState 4). Run plays it from CurrentPosition at Rate, Stop halts it; a clip that has
// played to its end stops by itself. A file that is missing or is no such clip raises as it is set
// (53 or 481) and never opens.
#include "platform/ui/Control.h"
#include <QImage>
#include <vector>

class QLabel;
class QTimer;

namespace ui {

// ReadyState values.
constexpr int amvUninitialized = 0;
constexpr int amvLoading = 1;
constexpr int amvComplete = 4;

// What a clip holds: its frames and the time each one shows.
struct Clip {
    std::vector<QImage> frames;
    double secondsPerFrame = 0;
};
// Reads a RIFF/AVI file of uncompressed 24- or 32-bit frames; raises 481 when it is not one.
Clip ReadAviClip(const QByteArray& bytes);

class AnimationPlayer : public Control {
public:
    explicit AnimationPlayer(QWidget* parent);

    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& path);
    int ReadyState() const { return readyState_; }
    bool Running() const { return running_; }
    void Run();
    void Stop();
    // Seconds from the start of the clip.
    double CurrentPosition() const { return position_; }
    void SetCurrentPosition(double seconds);
    double Duration() const;
    double Rate() const { return rate_; }
    void SetRate(double rate);

    std::function<void()> OpenComplete;

private:
    void tick();
    void showFrame();

    QString fileName_;
    Clip clip_;
    int readyState_ = amvUninitialized;
    bool running_ = false;
    double position_ = 0;
    double rate_ = 1.0;
    QTimer* timer_;
    qint64 lastTick_ = 0;
};

} // namespace ui
