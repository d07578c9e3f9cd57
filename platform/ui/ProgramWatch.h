#pragma once
// A watch on the events of every window of the program (an event filter on the application), put in place
// once: the first caller creates it, later callers find it there.
#include <QCoreApplication>
#include <QPointer>

namespace ui {

template <class Watch> void WatchProgram() {
    static QPointer<Watch> watch;
    QCoreApplication* program = QCoreApplication::instance();
    if (watch || !program)
        return;
    watch = new Watch(program);
    program->installEventFilter(watch);
}

} // namespace ui
