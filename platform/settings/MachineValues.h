#pragma once
// Machine-wide values in the shape of registry keys, read from an INI file of our own:
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shared Tools\MSINFO]
//   PATH=/usr/bin/sysinfo          text (a value in double quotes is taken verbatim, quotes removed)
//   Count=dword:00000105           32-bit number, hexadecimal, read as signed decimal text ("261")
//   Blob=hex:01,02                 any other kind (hex: or hex(n):): found, but has no text
//   @=...                          the key's unnamed value
//
// The file is /etc/xdg/Kavo/machine.ini, or the file named by SOLVANTO_MACHINE_INI; it is looked up and
// read at every call. Key paths and value names are matched without regard to case.
#include <QString>

namespace settings {

QString MachineIniPath();

enum class MachineValueKind { Absent, Text, Number, Other };

struct MachineValue {
    MachineValueKind kind = MachineValueKind::Absent;
    QString text; // the value's text for Text and Number; empty otherwise
};

// `root` is a root key's name such as "HKEY_LOCAL_MACHINE"; `subKey` uses "\" or "/" between levels.
MachineValue ReadMachineValue(const QString& root, const QString& subKey, const QString& valueName);

} // namespace settings
