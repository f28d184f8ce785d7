// The table reader and every table parser. Each input is written once as a
// scratch file that every table name of the game points at, so each getter
// reads it as its own table; the mechanics are also run on it directly, with
// keys taken from the input's first row.
#include "engine/io/FileUtils.h"
#include "fuzz/FuzzSupport.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TableReader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// LLVMFuzzerInitialize sets this once before the first input; each table link points at this one
// path, so rewriting the file changes every table at once.
fs::path gInput;

void writeInput(const uint8_t* data, size_t size)
{
    // Truncating matters when a short input follows a long one, as the old tail would otherwise be
    // read as extra rows. The stream closes on return, so the bytes are in the file before a
    // getter opens it.
    std::ofstream out(gInput, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void readEveryTable()
{
    // Without this, a getter could answer from rows cached for an earlier input, and a crash would
    // not repeat from its own input alone.
    ParamLoader::clearCachesForTests();
    // Runs the ids -1, 0, 1, 2 and 3, so a negative index and zero are asked for as well as small
    // valid ones.
    for (int n = -1; n < 4; ++n) {
        (void)ParamLoader::getParamText(n);
        (void)ParamLoader::getStageParam(n, n + 2);
        (void)ParamLoader::getDressParam(n);
        (void)ParamLoader::getDressAvatar(n);
        (void)ParamLoader::getDressUnlockTypeText(n);
        (void)ParamLoader::getGachaBallParam(n);
        (void)ParamLoader::getStoryEndChara(n);
        (void)ParamLoader::getStoryEndText(n);
        (void)ParamLoader::getStoryStageChara(n, n + 1);
        (void)ParamLoader::getStoryStageText(n, n + 1);
        (void)ParamLoader::getSerifText(n);
    }
    (void)ParamLoader::getParamTextWithLoad(0);
    (void)ParamLoader::getFontName();
    (void)ParamLoader::getCharaName("chara_a");
    (void)ParamLoader::getStoryOpChara();
    (void)ParamLoader::getStoryOpText();
    (void)ParamLoader::getForkQAText();
    (void)ParamLoader::getForkTalkParam();
    (void)ParamLoader::getForkTalkText();
    (void)ParamLoader::getHelpText();
    (void)ParamLoader::getDressParamAll();
    (void)ParamLoader::getLoginBonusParam();
    (void)ParamLoader::getGachaParam();
    (void)ParamLoader::getDatabookParam();
}

void readMechanics()
{
    const auto rows = MMFileLineReader(gInput.string());
    const auto first = TableReader::split(TableReader::line(rows, 0));
    // At most three cells become keys: a first row of 4, 7, 9, 2 gives {4, 7, 9}.
    std::vector<int> key;
    for (size_t k = 0; k < first.size() && k < 3; ++k)
        key.push_back(TableReader::toInt(first[k]));
    // Tries each prefix of the key, from {} through {4} and {4, 7} to {4, 7, 9}. A lookup must
    // return at least one entry even when no row matches; an empty result aborts so that the
    // fuzzer records the input.
    for (size_t k = 0; k <= key.size(); ++k) {
        const std::vector<int> part(key.begin(), key.begin() + static_cast<long>(k));
        if (TableReader::groupedTexts(rows, part).empty()) std::abort();
    }
    if (TableReader::rowCount(rows) > rows.size()) std::abort();
    (void)TableReader::findByTag(rows, TableReader::column(first, 0));
    (void)TableReader::findByIndex(rows, key.empty() ? 0 : key[0]);
    (void)ParamLoader::getStoryChara(rows, key.empty() ? 0 : key[0], key.size() < 2 ? 0 : key[1]);
    for (const auto& row : rows)
        for (const auto& cell : TableReader::split(row)) {
            (void)TableReader::toInt(cell);
            (void)TableReader::toFloat(cell);
        }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietLog();
    // The process id keeps fuzz jobs running side by side from overwriting each other's input.
    const fs::path dir = fs::temp_directory_path() / ("ambrevale_fuzz_tables_" + std::to_string(getpid()));
    // Leftovers under a reused process id would make create_symlink throw on a name that already
    // exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    gInput = dir / "input";
    writeInput(nullptr, 0);
    // Every table the game ships, under its own name.
    for (const auto& entry : fs::directory_iterator(fs::path(AMBREVALE_SOURCE_DIR) / "assets" / "tables"))
        fs::create_symlink(gInput, dir / entry.path().filename());
    engine::FileUtils::getInstance().setSearchPaths({dir.string()});
    // atexit takes a plain function, so the lambda captures nothing and finds the directory
    // through gInput.
    std::atexit([] { fs::remove_all(gInput.parent_path()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeInput(data, size);
    readEveryTable();
    readMechanics();
    return 0;
}
