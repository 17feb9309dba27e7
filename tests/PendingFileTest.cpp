// A file written under a temporary name: any legal final name works, the longest included, and the
// temporary sits in the final file's folder under a name that fits there.
#ifndef __EMSCRIPTEN__
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/outputs/PendingFile.h"

namespace aw {
namespace {

TEST(PendingFile, EveryLegalNameLengthIsWrittenAndRenamed) {
    char pattern[] = "/tmp/aw-pending-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string accent = "\xc3\xa9";  // two bytes: a long name is cut at a character's start
    for (const std::string& name : {std::string("a"), std::string(238, 'b'), std::string(239, 'c'),
                                    std::string(255, 'd'), std::string(1, 'e') + [&] {
                                        std::string s;
                                        while (s.size() < 254) s += accent;
                                        return s;
                                    }()}) {
        PendingFile file;
        ASSERT_EQ(file.create(folder + "/" + name), "") << name.size() << " bytes";
        const std::string temporary = file.temporaryPath().substr(folder.size() + 1);
        EXPECT_LE(temporary.size(), 255u);
        EXPECT_EQ(temporary.rfind("." + name.substr(0, 8), 0), 0u) << temporary;
        EXPECT_NE(temporary.find(".part-"), std::string::npos) << temporary;
        ASSERT_EQ(file.write("x", 1), "");
        ASSERT_EQ(file.commit(), "") << name.size() << " bytes";
        EXPECT_EQ(std::filesystem::file_size(folder + "/" + name), 1u);
        EXPECT_FALSE(std::filesystem::exists(file.temporaryPath()));
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace aw
#endif
