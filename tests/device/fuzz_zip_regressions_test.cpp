// Replays the seeds and kept findings of the archive fuzz targets
// (tests/fixtures/fuzz/zipname, zipfile) through the entries the fuzzers call.
#include <gtest/gtest.h>

#include <string>

#include "../../fuzz/targets/zip_archive.h"
#include "support/harness.h"

namespace {

TEST(FuzzZipRegressions, NamesAndArchivesKeepTheirPromises) {
    fuzzentry::Replay(fuzzentry::FilesIn(qtest::FixturePath("fuzz/zipname")), fuzzentry::ZipName);
    fuzzentry::Replay(fuzzentry::FilesIn(qtest::FixturePath("fuzz/zipfile")), fuzzentry::ZipFile);
    // Hostile names straight from the table of the rule.
    for (const char* n : {"../x", "/abs", "a/../../x", "a\\b\\c", "dir/", "a//b", "C:/x", ".", "./a", ""})
        fuzzentry::ZipName(n);
    fuzzentry::ZipFile("");
    fuzzentry::ZipFile("PK\x03\x04 truncated");
}

}  // namespace
