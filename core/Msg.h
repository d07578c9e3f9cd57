#pragma once
// Every question and notice of the program that is not a window of its own, and the error report of
// every failing step.
#include "platform/runtime/Error.h"
#include <QString>
#include <functional>

namespace msg {

// Shows the message box (style: buttons + icon + default button) and leaves the answer, 1 to 7, in
// core::MsgResult. An empty title gives AppTitle (or, before that is set, the program's name). The
// splash window closes first, so that no box can hide behind it; the pointer is normal afterwards.
void ShowMessage(const QString& prompt, int buttons = 0, const QString& title = QString());

// Reports a failed step: its number, one blank and its description, OK button, title AppTitle. The
// two numbers of exhausted resources (2004, 32768) ask instead whether to shut down, and Yes ends the
// program at once. Where the error was raised and reported goes to the log first. Never raises.
void ReportError(const platform::Error& error);
// The program's log of reported errors, with where each was raised and reported.
QString LogPath();
void LogError(const platform::Error& error);

// How ShowMessage closes the splash window when it is loaded (the splash window hands this in).
void SetSplashCloser(std::function<void()> closer);

// Makes ReportError the report of platform::Step.
void Install();

// The shut-down question of exhausted resources.
extern const QString ResourcesQuestion;

} // namespace msg
