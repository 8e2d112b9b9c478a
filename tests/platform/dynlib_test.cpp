// Loading of optional shared libraries: absolute paths only, and only files that no other account
// can have placed or changed.
#include "platform/dynlib.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/test_env.h"

namespace fs = std::filesystem;

namespace ZORV_UNITY_ID {

// The tests of modes and owners start from a state Open accepts, folder 0755 and file 0644, and
// spoil one property at a time. tmp must stay declared first, because members are initialised in
// order and dir and file are built from it.
class DynLibTest : public ::testing::Test {
protected:
    DynLibTest() {
        fs::create_directories(dir);
        // The mode is set outright because the umask decides what create_directories leaves: 0002
        // would give 0775, which Open refuses below.
        chmod(dir.c_str(), 0755);
        fs::copy_file(FAKE_QUARVENDI_PATH, file);
        chmod(file.c_str(), 0644);
    }
    TempDir tmp;
    std::string dir = tmp.str() + "PrtDll";
    std::string file = dir + "/libQuarvendi.so";
};

TEST_F(DynLibTest, LoadsATrustedFileAndFindsItsSymbols) {
    std::string why;
    auto lib = DynLib::Open(file, &why);
    ASSERT_TRUE(lib) << why;
    EXPECT_NE(lib->Symbol("LangReadIni"), nullptr);
    EXPECT_EQ(lib->Symbol("NoSuchFunction"), nullptr);
    EXPECT_EQ(lib->Symbol(nullptr), nullptr);
}

TEST_F(DynLibTest, RefusesWhatIsNotAnAbsolutePathToAFile) {
    // dir is absolute and exists but is a folder, so existence alone is not enough.
    const std::string cases[] = {"libQuarvendi.so", "PrtDll/libQuarvendi.so", "", dir, dir + "/missing.so"};
    for (const auto& path : cases) {
        std::string why;
        EXPECT_FALSE(DynLib::Open(path, &why)) << path;
        EXPECT_FALSE(why.empty()) << path;
    }
}

TEST_F(DynLibTest, RefusesFilesOrFoldersWritableByOthers) {
    struct Case {
        mode_t dirMode, fileMode;
    };
    // One mode is wrong in each pair, first the file's, then the folder's. 01777 shows that the
    // sticky bit does not excuse a folder open to others.
    for (Case c : {Case{0755, 0664}, Case{0755, 0646}, Case{0775, 0644}, Case{0757, 0644}, Case{01777, 0644}}) {
        chmod(dir.c_str(), c.dirMode);
        chmod(file.c_str(), c.fileMode);
        std::string why;
        EXPECT_FALSE(DynLib::Open(file, &why)) << std::oct << c.dirMode << " " << c.fileMode;
        EXPECT_NE(why.find("writable by group or others"), std::string::npos) << why;
    }
}

TEST_F(DynLibTest, ALinkIsJudgedByTheFileItPointsTo) {
    const std::string unsafeDir = tmp.str() + "open";
    fs::create_directories(unsafeDir);
    chmod(unsafeDir.c_str(), 0777);
    const std::string target = unsafeDir + "/lib.so";
    fs::copy_file(file, target);
    chmod(target.c_str(), 0644);
    // The link lies in the good folder and its target is 0644, so only the target's own folder can
    // cause the refusal.
    const std::string link = dir + "/libLink.so";
    fs::create_symlink(target, link);
    std::string why;
    EXPECT_FALSE(DynLib::Open(link, &why));
    EXPECT_NE(why.find(unsafeDir), std::string::npos) << why;
}

TEST_F(DynLibTest, RefusesFilesOfAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    const uid_t other = 65534;
    ASSERT_EQ(chown(file.c_str(), other, other), 0);
    std::string why;
    EXPECT_FALSE(DynLib::Open(file, &why));
    EXPECT_NE(why.find("owned by another user"), std::string::npos) << why;
    // With the file given back to root, the second refusal can come only from the folder's owner.
    ASSERT_EQ(chown(file.c_str(), 0, 0), 0);
    ASSERT_EQ(chown(dir.c_str(), other, other), 0);
    EXPECT_FALSE(DynLib::Open(file, &why));
    EXPECT_NE(why.find("folder"), std::string::npos) << why;
}

}  // namespace
