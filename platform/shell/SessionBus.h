#pragma once
// The desktop session's message bus. Where the session offers none, the bus library looks for one by
// starting the bus's launcher from a copy of the whole program (a fork), at every connection, even
// when no launcher is installed. After the fork every page the program then writes to is copied
// first, which costs the start-up dearly on machines where a page fault is slow.
#include <QProcessEnvironment>
#include <QString>

namespace shell {

// What decides whether a session bus can be found. `busAddress` and `display` are the environment's
// values ("" when unset), `userBusSocket` whether the user's bus socket exists in the runtime folder,
// `launcherInstalled` whether the bus's launcher program can be found.
struct SessionBusClues {
    QString busAddress;
    bool userBusSocket = false;
    QString display;
    bool launcherInstalled = false;
};

// True when the bus library could find a bus, or would have to start the launcher to know.
bool SessionBusMayBeFound(const SessionBusClues& clues);

// Where no session bus can be found, gives the environment an address that refuses at once, so that
// the toolkit's connection fails as it would have, without the fork. Call it first thing in main,
// before any thread starts; anything else leaves the environment alone.
void NoteMissingSessionBus();

// The environment of the programs this one starts: the system's, without the address written above,
// so that they look for a bus as they would have.
QProcessEnvironment ChildEnvironment();

} // namespace shell
