#pragma once
// Temporary files: empty files named "KSV" + up to four hexadecimal digits + ".tmp". Every running copy
// of the program keeps them in a folder of its own inside TempRoot() (<root>/<pid>-<random>/),
// so one copy's clean-up never deletes another's files.
#include <QString>
#include <functional>

namespace shell {

// The user's own root with its trailing "/": $XDG_RUNTIME_DIR/Kavo/ when that variable is set, else
// <system temp>/Kavo-<user id>/ (the system temp folder honours TMPDIR; both are looked up at each call).
// Created private when missing; raises 70 when it is a link, not the user's, or writable by others.
QString TempRoot();
// The same path, unchecked.
QString RootPath();

class TempFiles {
public:
    // Whether the root is checked as TempRoot() checks it whenever the folder is made (raising 70).
    enum class RootCheck { None, BeforeMaking };

    // Keeps the files of one copy inside `root` (normally TempRoot()).
    explicit TempFiles(const QString& root, RootCheck check = RootCheck::None);

    // This copy's folder with its trailing "/"; chosen and created on first use, kept afterwards.
    QString Folder();

    // A new empty file with a unique name in Folder(); its full path, or "" when none could be made.
    QString MakeTempFile();

    // Files of Folder() named "KSV*.tmp".
    int CountTempFiles();

    // Deletes every "KSV*" file of Folder() (any extension), calling `afterEach` after each attempt
    // (files that cannot be deleted are skipped), then removes the folder when it is empty. Also clears
    // the folders that copies no longer running left behind. Never raises.
    void CleanTempFiles(const std::function<void()>& afterEach = {});

private:
    QString root_;
    RootCheck check_;
    QString folder_;
};

// The temporary files of this running copy, inside TempRoot().
TempFiles& ThisCopy();

} // namespace shell
