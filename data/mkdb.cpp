// Build tool: runs a .sql file into a new database file.
//
//   solvanto_mkdb <script.sql> <output.mdb>
//
// The database is written under a temporary name next to the output and renamed into place only when
// every statement succeeded, so a failed build never leaves a half-made database behind. The file uses
// a rollback journal (journal_mode=DELETE), as the program expects of every database it copies.
#include "SchemaVersion.h"
#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Failure {
    std::string message;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Failure{path + ": cannot read the file"};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int LineAt(const std::string& text, size_t offset) {
    int line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n')
            ++line;
    return line;
}

// Offset of the first character of a statement that is not blank and not inside a comment.
size_t StatementStart(const std::string& text, size_t offset) {
    while (offset < text.size()) {
        if (isspace(static_cast<unsigned char>(text[offset]))) {
            ++offset;
        } else if (text.compare(offset, 2, "--") == 0) {
            const size_t end = text.find('\n', offset);
            offset = end == std::string::npos ? text.size() : end + 1;
        } else {
            break;
        }
    }
    return offset;
}

void Exec(sqlite3* db, const char* sql, const std::string& where) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        Failure failure{where + ": " + (error ? error : "unknown error")};
        sqlite3_free(error);
        throw failure;
    }
}

// Runs every statement of the script, reporting the script's name and line of the one that fails.
void RunScript(sqlite3* db, const std::string& scriptPath, const std::string& script) {
    const char* const begin = script.c_str();
    const char* next = begin;
    while (*next) {
        const size_t start = StatementStart(script, static_cast<size_t>(next - begin));
        const std::string where = scriptPath + ":" + std::to_string(LineAt(script, start));
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, next, -1, &stmt, &tail) != SQLITE_OK)
            throw Failure{where + ": " + sqlite3_errmsg(db)};
        next = tail;
        if (!stmt)
            continue; // only blanks or comments were left
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw Failure{where + ": " + sqlite3_errmsg(db)};
    }
}

void BuildDatabase(const std::string& scriptPath, const std::string& outputPath) {
    const std::string script = ReadFile(scriptPath);
    const std::string tempPath = outputPath + ".building";
    std::remove(tempPath.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(tempPath.c_str(), &db) != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw Failure{tempPath + ": " + message};
    }
    try {
        Exec(db, "PRAGMA journal_mode=DELETE", tempPath);
        Exec(db, "BEGIN", tempPath);
        RunScript(db, scriptPath, script);
        const std::string version =
            "PRAGMA user_version = " + std::to_string(shipped::SchemaVersion(script.data(), script.size()));
        Exec(db, version.c_str(), tempPath);
        Exec(db, "COMMIT", tempPath);
    } catch (...) {
        sqlite3_close(db);
        std::remove(tempPath.c_str());
        throw;
    }
    if (sqlite3_close(db) != SQLITE_OK)
        throw Failure{tempPath + ": cannot close the database"};
    if (std::rename(tempPath.c_str(), outputPath.c_str()) != 0) {
        std::remove(tempPath.c_str());
        throw Failure{outputPath + ": cannot move the new database into place"};
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <script.sql> <output.mdb>\n", argv[0]);
        return 2;
    }
    try {
        BuildDatabase(argv[1], argv[2]);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.message.c_str());
        return 1;
    }
    return 0;
}
