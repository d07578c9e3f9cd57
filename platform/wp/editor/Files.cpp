// Reading and writing the editor's document as files, and turning a binary word-processor file into RTF.
#include "platform/runtime/Descriptor.h"
#include "platform/shell/Launch.h"
#include "platform/shell/TempFiles.h"
#include "platform/wp/Rtf.h"
#include "platform/wp/editor/Editor.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>
#include <cassert>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace wp {
namespace {

Converter& CurrentConverter() {
    static Converter converter;
    return converter;
}

int& ConversionTimeoutMs() {
    static int ms = 60000;
    return ms;
}

// LibreOffice, with a profile of its own so that a copy the user has open does not take the call.
std::optional<QByteArray> ConvertWithOffice(const QString& path) {
    const QString folder = shell::ThisCopy().Folder();
    if (folder.isEmpty())
        return std::nullopt;
    QTemporaryDir out(folder + QStringLiteral("convert-XXXXXX"));
    if (!out.isValid())
        return std::nullopt;
    const QString profile = folder + QStringLiteral("office-profile");
    const int code =
        shell::RunProgram(QStringLiteral("soffice"),
                          {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           QStringLiteral("rtf"), QStringLiteral("--outdir"), out.path(), path},
                          ConversionTimeoutMs());
    // A converter that did not end by itself (it ran out of time and was killed with all it started, or it
    // crashed) may have left its profile half-written; the next conversion makes a new one.
    const QFileInfo made(profile);
    if (code == -1 && made.isDir() && !made.isSymLink())
        QDir(profile).removeRecursively();
    QFile converted(QDir(out.path()).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".rtf")));
    if (code != 0 || converted.size() > MaxFileBytes || !converted.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray rtf = converted.readAll();
    return LooksLikeRtf(rtf) ? std::optional(rtf) : std::nullopt;
}

// The file as a document: nothing when it is missing, empty, too large or cannot be read.
std::optional<Document> ReadDocument(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || file.size() > MaxFileBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = file.readAll();
    if (content.isEmpty())
        return std::nullopt;
    if (!LooksLikeRtf(content) && Document::IsBinary(content)) {
        std::optional<QByteArray> converted = ConvertToRtf(path);
        if (!converted)
            return std::nullopt;
        content = std::move(*converted);
    }
    std::optional<Document> read = Document::FromContent(content);
    if (!read || read->IsEmpty())
        return std::nullopt;
    return read;
}

// A file with content is replaced only once its successor is complete on disk. A new or empty file (a
// letter's fresh temporary file, say) is written in place, and removed again when the write fails; it
// is opened without truncating it, since a file system may flush a truncated file at its close, as it
// would for a file being replaced.
bool ReplaceWhole(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

bool WriteWhole(const QString& path, const QByteArray& content) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Without waiting on a pipe that no one reads.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) // a read-only file, say, may still be replaced
        return ::stat(name.constData(), &st) == 0 && st.st_size > 0 && ReplaceWhole(path, content);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 0) {
        ::close(fd);
        return ReplaceWhole(path, content);
    }
    const bool written = platform::WriteAll(fd, content.constData(), size_t(content.size()));
    if (::close(fd) != 0 || !written) {
        ::unlink(name.constData());
        return false;
    }
    return true;
}

} // namespace

void SetConverter(Converter converter) {
    CurrentConverter() = std::move(converter);
}

int SetConversionTimeout(int ms) {
    assert(ms > 0 || ms == -1);
    return std::exchange(ConversionTimeoutMs(), ms);
}

std::optional<QByteArray> ConvertToRtf(const QString& path) {
    return CurrentConverter() ? CurrentConverter()(path) : ConvertWithOffice(path);
}

int ReadTerFile(Editor& editor, const QString& path) {
    std::optional<Document> read = ReadDocument(path);
    if (!read)
        return 0;
    editor.setDocument(std::move(*read));
    return 1;
}

int SaveTerFile(Editor& editor, const QString& path) {
    if (path.isEmpty())
        return 0;
    const QByteArray content =
        editor.OutputFormat() == PlainTextFormat ? editor.document().PlainText().toUtf8() : editor.Text();
    return WriteWhole(path, content) ? 1 : 0;
}

int TerInsertRtfFile(Editor& editor, const QString& path, long part, long offset, bool repaint) {
    std::optional<Document> read = ReadDocument(path);
    if (!read)
        return 0;
    if (!editor.document().InsertDocument(std::move(*read), {part, offset}))
        return 0;
    editor.changed();
    if (repaint)
        editor.repaint();
    return 1;
}

} // namespace wp
