/*
 * Builds a bar of four move buttons around a caption and keeps the recordset they act on. Each
 * button hands its step and action number to move, which raises Validate, steps and raises
 * Reposition. Until Refresh has opened a source, the buttons do nothing.
 */
#include "platform/datacontrols/DataControl.h"
#include "platform/ui/Colors.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace ui {

namespace {
constexpr int vbDataActionMoveFirst = 1;
constexpr int vbDataActionMovePrevious = 2;
constexpr int vbDataActionMoveNext = 3;
constexpr int vbDataActionMoveLast = 4;
constexpr int vbDataActionRefresh = 11;
} // namespace

DataControl::DataControl(QWidget* parent)
    : Control(new QFrame, parent, vbButtonText, vbButtonFace), caption_(new QLabel) {
    auto* frame = static_cast<QFrame*>(widget());
    frame->setFrameShape(QFrame::Panel);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The click handler outlives the constructor, so it copies action and step; only this is held
    // by pointer.
    const auto button = [&](const QString& text, int action, std::function<void(sources::Recordset&)> step) {
        auto* b = new QToolButton;
        b->setText(text);
        QObject::connect(b, &QToolButton::clicked, this,
                         [this, action, step] { userEvent([&] { move(action, step); }); });
        layout->addWidget(b);
    };
    button(QStringLiteral("|<"), vbDataActionMoveFirst, [](sources::Recordset& rs) { rs.MoveFirst(); });
    button(QStringLiteral("<"), vbDataActionMovePrevious, [](sources::Recordset& rs) {
        rs.MovePrevious();
        // Stepping back from row 1 lands before it, so the first row is made current again;
        // Reposition is still raised.
        if (rs.BOF())
            rs.MoveFirst();
    });
    layout->addWidget(caption_, 1);
    button(QStringLiteral(">"), vbDataActionMoveNext, [](sources::Recordset& rs) {
        rs.MoveNext();
        // With 3 rows, Next on row 3 reaches the end and returns to row 3.
        if (rs.EOF_())
            rs.MoveLast();
    });
    button(QStringLiteral(">|"), vbDataActionMoveLast, [](sources::Recordset& rs) { rs.MoveLast(); });
}

QString DataControl::Caption() const {
    return caption_->text();
}

void DataControl::SetCaption(const QString& caption) {
    caption_->setText(caption);
}

void DataControl::Refresh() {
    // Raised while the old recordset is still held, so a handler can read the row being left.
    if (recordset_ && Validate)
        Validate(vbDataActionRefresh, 0);
    // Dropped before opening, so a failed open cannot leave the old rows behind.
    recordset_.reset();
    if (recordSource_.isEmpty())
        return;
    recordset_ = sources::OpenRecordset(databaseName_, recordSource_, connect_);
    if (Reposition)
        Reposition();
}

QStringList DataControl::TableNames() const {
    return sources::OpenDatabase(databaseName_, connect_)->TableNames();
}

void DataControl::move(int action, const std::function<void(sources::Recordset&)>& step) {
    // Without rows neither event is raised.
    if (!recordset_ || recordset_->RecordCount() == 0)
        return;
    if (Validate)
        Validate(action, 0);
    step(*recordset_);
    if (Reposition)
        Reposition();
}

} // namespace ui
