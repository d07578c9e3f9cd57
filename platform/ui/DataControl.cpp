/*
 * A record navigator: a framed row of step buttons around a caption, moving through a recordset
 * that it opens itself. Refresh opens the recordset from the database name, record source and
 * connect string; a button click then runs its step through move, which announces the new position
 * by Reposition. Without an open recordset that has records, the buttons do nothing.
 */
#include "platform/ui/DataControl.h"
#include "platform/ui/Colors.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace ui {

DataControl::DataControl(QWidget* parent)
    : Control(new QFrame, parent, vbButtonText, vbButtonFace), caption_(new QLabel) {
    auto* frame = static_cast<QFrame*>(widget());
    frame->setFrameShape(QFrame::Panel);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto button = [&](const QString& text, std::function<void(sources::Recordset&)> step) {
        auto* b = new QToolButton;
        b->setText(text);
        QObject::connect(b, &QToolButton::clicked, this, [this, step] { userEvent([&] { move(step); }); });
        layout->addWidget(b);
    };
    button(QStringLiteral("|<"), [](sources::Recordset& rs) { rs.MoveFirst(); });
    button(QStringLiteral("<"), [](sources::Recordset& rs) {
        rs.MovePrevious();
        // Stepping back from the first record lands before it, where there is no current record,
        // so the position returns to the first.
        if (rs.BOF())
            rs.MoveFirst();
    });
    layout->addWidget(caption_, 1);
    button(QStringLiteral(">"), [](sources::Recordset& rs) {
        rs.MoveNext();
        if (rs.EOF_())
            rs.MoveLast();
    });
    button(QStringLiteral(">|"), [](sources::Recordset& rs) { rs.MoveLast(); });
}

QString DataControl::Caption() const {
    return caption_->text();
}

void DataControl::SetCaption(const QString& caption) {
    caption_->setText(caption);
}

void DataControl::Refresh() {
    // The old recordset goes first: if the open throws, the control is left without one and the
    // buttons do nothing.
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

void DataControl::move(const std::function<void(sources::Recordset&)>& step) {
    if (!recordset_ || recordset_->RecordCount() == 0)
        return;
    step(*recordset_);
    if (Reposition)
        Reposition();
}

} // namespace ui
