/*
 * Reads an uncompressed AVI clip into images and shows them in a label by elapsed time.
 * SetFileName parses the file through ReadAviClip, whose chunk walk fills a header and then builds
 * frames from it, and shows the first frame at once. Run starts a timer whose ticks move position_
 * on by the clock, and showFrame turns that position into a frame index. Position, rate and clip
 * are the shared state: a late tick skips frames rather than slowing the clip.
 */
#include "platform/ui/AnimationPlayer.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Colors.h"
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QtEndian>
#include <cstring>

namespace ui {

namespace {

constexpr int TickMilliseconds = 40;

[[noreturn]] void notAClip(const QString& why) {
    throw platform::Error(platform::err::InvalidPicture, QStringLiteral("Invalid picture: %1").arg(why));
}

quint32 le32(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 4 > b.size())
        notAClip(QStringLiteral("the clip is cut short"));
    return qFromLittleEndian<quint32>(b.constData() + at);
}

bool fourcc(const QByteArray& b, qsizetype at, const char* code) {
    return at + 4 <= b.size() && std::memcmp(b.constData() + at, code, 4) == 0;
}

struct Header {
    quint32 microSecondsPerFrame = 0;
    int width = 0;
    int height = 0;
    int bitCount = 0;
};

// Rows are padded to a multiple of four bytes: 3 pixels at 24 bits take 9 bytes, so the stride is
// 12.
QImage frameImage(const QByteArray& b, qsizetype at, quint32 size, const Header& h) {
    const int bytesPerPixel = h.bitCount / 8;
    const qsizetype stride = (qsizetype(h.width) * bytesPerPixel + 3) & ~qsizetype(3);
    if (qsizetype(size) < stride * h.height)
        notAClip(QStringLiteral("a frame is cut short"));
    QImage image(h.width, h.height, QImage::Format_RGB32);
    for (int y = 0; y < h.height; ++y) {
        // Rows are stored bottom up, so image row 0 comes from the last stored row.
        const auto* line = reinterpret_cast<const uchar*>(b.constData() + at + stride * (h.height - 1 - y));
        for (int x = 0; x < h.width; ++x) {
            const uchar* p = line + x * bytesPerPixel;
            image.setPixel(x, y, qRgb(p[2], p[1], p[0]));
        }
    }
    return image;
}

// Walks the chunks between `from` and `to`, descending into lists.
void walk(const QByteArray& b, qsizetype from, qsizetype to, Header& h, Clip& clip) {
    qsizetype at = from;
    while (at + 8 <= to) {
        const quint32 size = le32(b, at + 4);
        const qsizetype body = at + 8;
        if (qsizetype(size) > to - body)
            notAClip(QStringLiteral("a chunk runs past the end of the file"));
        if (fourcc(b, at, "LIST")) {
            // A list's body opens with a four-byte type, which is stepped over to reach the chunks
            // inside.
            walk(b, body + 4, body + size, h, clip);
        } else if (fourcc(b, at, "avih")) {
            h.microSecondsPerFrame = le32(b, body);
            h.width = int(le32(b, body + 32));
            h.height = int(le32(b, body + 36));
        } else if (fourcc(b, at, "strf")) {
            h.bitCount = qFromLittleEndian<quint16>(b.constData() + body + 14);
            if (le32(b, body + 16) != 0)
                notAClip(QStringLiteral("only uncompressed frames are played"));
        } else if (size > 0 && (std::memcmp(b.constData() + at + 2, "db", 2) == 0 ||
                                std::memcmp(b.constData() + at + 2, "dc", 2) == 0)) {
            // Frames are cut by the header gathered so far, so the size and format chunks must
            // come before the first frame.
            if (h.width <= 0 || h.height <= 0 || h.width > 4096 || h.height > 4096 ||
                (h.bitCount != 24 && h.bitCount != 32))
                notAClip(QStringLiteral("the frame format is not known"));
            clip.frames.push_back(frameImage(b, body, size, h));
        }
        // Chunks start on even offsets: a body of 5 bytes is followed by one pad byte, so the walk
        // moves on 8 + 6.
        at = body + size + (size & 1);
    }
}

} // namespace

Clip ReadAviClip(const QByteArray& bytes) {
    if (!fourcc(bytes, 0, "RIFF") || !fourcc(bytes, 8, "AVI "))
        notAClip(QStringLiteral("not a RIFF/AVI file"));
    // The size field leaves out the 8 bytes before the list type; the smaller end wins when the
    // file is shorter than it claims.
    const qsizetype end = std::min<qsizetype>(bytes.size(), qsizetype(le32(bytes, 4)) + 8);
    Header h;
    Clip clip;
    walk(bytes, 12, end, h, clip);
    if (clip.frames.empty())
        notAClip(QStringLiteral("the clip has no frames"));
    // Never zero, since showFrame divides by it: 40000 gives 0.04 seconds, and a missing time
    // gives 0.1.
    clip.secondsPerFrame = h.microSecondsPerFrame > 0 ? h.microSecondsPerFrame / 1e6 : 0.1;
    return clip;
}

AnimationPlayer::AnimationPlayer(QWidget* parent)
    : Control(new QLabel, parent, vbButtonText, vbButtonFace), timer_(new QTimer(this)) {
    static_cast<QLabel*>(widget())->setScaledContents(true);
    timer_->setInterval(TickMilliseconds);
    QObject::connect(timer_, &QTimer::timeout, this, [this] { tick(); });
}

void AnimationPlayer::SetFileName(const QString& path) {
    // The old clip is dropped before the new one is read, so a failed load leaves the player
    // stopped, empty and uninitialized.
    Stop();
    fileName_ = path;
    clip_ = {};
    position_ = 0;
    readyState_ = amvUninitialized;
    static_cast<QLabel*>(widget())->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(platform::err::FileNotFound, QStringLiteral("File not found: ") + path);
    clip_ = ReadAviClip(file.readAll());
    readyState_ = amvLoading;
    showFrame();
    // Runs from the event loop, after the caller has returned. The check drops a call left over
    // from an earlier path, and setting one path twice before it runs still completes once.
    QTimer::singleShot(0, this, [this, path] {
        if (fileName_ != path || readyState_ != amvLoading)
            return;
        readyState_ = amvComplete;
        if (OpenComplete)
            userEvent(OpenComplete);
    });
}

double AnimationPlayer::Duration() const {
    return clip_.secondsPerFrame * double(clip_.frames.size());
}

void AnimationPlayer::Run() {
    if (clip_.frames.empty())
        return;
    if (position_ >= Duration())
        position_ = 0;
    running_ = true;
    // Counting starts here, so the time spent stopped is not added to the position.
    lastTick_ = QDateTime::currentMSecsSinceEpoch();
    timer_->start();
}

void AnimationPlayer::Stop() {
    running_ = false;
    timer_->stop();
}

void AnimationPlayer::SetCurrentPosition(double seconds) {
    position_ = std::clamp(seconds, 0.0, Duration());
    showFrame();
}

void AnimationPlayer::SetRate(double rate) {
    if (rate <= 0)
        throw platform::Error(platform::err::InvalidPropertyValue, QStringLiteral("Invalid property value"));
    rate_ = rate;
}

void AnimationPlayer::tick() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // At rate 2, a tick 40 ms after the last adds 0.08 seconds.
    position_ += double(now - lastTick_) / 1000.0 * rate_;
    lastTick_ = now;
    if (position_ >= Duration()) {
        position_ = Duration();
        Stop();
    }
    showFrame();
}

void AnimationPlayer::showFrame() {
    if (clip_.frames.empty())
        return;
    // At the very end the division yields the frame count, so it is held to the last frame:
    // position 1.0 with ten frames of 0.1 gives 10, shown as 9.
    const auto frame = std::min(clip_.frames.size() - 1, size_t(position_ / clip_.secondsPerFrame));
    static_cast<QLabel*>(widget())->setPixmap(QPixmap::fromImage(clip_.frames[frame]));
}

} // namespace ui
