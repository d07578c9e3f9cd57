// Stand-in for the exporter. It records its arguments in export.args (and "#form" when a form of the
// accounting program was shown at its start), reads the script named by its first argument and writes
// each list file from the fixture folder XAMDB_STANDIN_LISTS (<KEYWORD>.txt; an empty file when there is
// no fixture). XAMDB_STANDIN_SKIP lists keywords whose files it leaves out; XAMDB_STANDIN_EXPORT "fail"
// ends at once with 1, "hang" never ends.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
} // namespace

int main(int argc, char** argv) {
    {
        std::ofstream args("export.args");
        for (int i = 1; i < argc; ++i)
            args << argv[i] << "\n";
        if (std::ifstream(Env("SOLVANTO_WINDOW_REGISTRY") + "/PeloForm"))
            args << "#form\n";
    }
    const std::string mode = Env("XAMDB_STANDIN_EXPORT");
    if (mode == "fail")
        return 1;
    while (mode == "hang")
        std::this_thread::sleep_for(std::chrono::seconds(1));
    if (argc < 2)
        return 2;
    const std::string skip = "," + Env("XAMDB_STANDIN_SKIP") + ",";
    std::ifstream script(argv[1]);
    std::string line;
    while (std::getline(script, line)) {
        const auto blank = line.find(' ');
        if (blank == std::string::npos)
            continue;
        const std::string keyword = line.substr(0, blank);
        if (skip.find("," + keyword + ",") != std::string::npos)
            continue;
        std::ifstream fixture(Env("XAMDB_STANDIN_LISTS") + "/" + keyword + ".txt", std::ios::binary);
        std::ofstream out(line.substr(blank + 1), std::ios::binary);
        if (fixture)
            out << fixture.rdbuf();
    }
    return 0;
}
