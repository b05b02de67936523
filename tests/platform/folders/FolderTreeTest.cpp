/*
 * Checks the removal of folder trees on real files below the system's temporary folder. Each test
 * builds a small tree under root, calls RemoveTree or RemoveContents on a folder of it, and then
 * looks at what is left on disk. Read-only entries must not stop a removal, and links must go
 * without their targets. For that reason root/outside lies beside the tree, with a keep.txt that
 * has to survive.
 */
#include "platform/folders/FolderTree.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FolderTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("foldertree-" + std::to_string(::getpid()));
        // Process ids come round again, so what an aborted run left under the same name is cleared
        // first.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }
    static void Write(const fs::path &file, bool readOnly) {
        std::ofstream(file) << "x";
        if (readOnly)
            fs::permissions(file, fs::perms::owner_read);
    }
    // A tree with nested folders, read-only files and folders, and links
    // to a file and to a folder outside it.
    fs::path MakeCoord() {
        const fs::path coord = root / "Coord";
        fs::create_directories(coord / "a" / "b");
        Write(coord / "doc.kml", true);
        Write(coord / "a" / "one.kml", false);
        Write(coord / "a" / "b" / "two.kml", true);
        fs::create_directories(root / "outside");
        Write(root / "outside" / "keep.txt", true);
        fs::create_symlink(root / "outside" / "keep.txt", coord / "a" / "file-link");
        fs::create_directory_symlink(root / "outside", coord / "folder-link");
        // This has to come last: without the write bit on b, an ordinary user can neither create
        // two.kml in it nor unlink it, which is the obstacle the removal has to overcome.
        fs::permissions(coord / "a" / "b", fs::perms::owner_read | fs::perms::owner_exec);
        return coord;
    }

    fs::path root;
};

} // namespace

TEST_F(FolderTreeTest, RemovesNestedReadOnlyTreeButNothingALinkPointsTo) {
    const fs::path coord = MakeCoord();
    FolderTree::RemoveTree(QString::fromStdString(coord.string()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(coord)));
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.txt"));
}

TEST_F(FolderTreeTest, ContentsGoAndTheFolderStays) {
    const fs::path coord = MakeCoord();
    FolderTree::RemoveContents(QString::fromStdString(coord.string()));
    EXPECT_TRUE(fs::is_directory(coord));
    EXPECT_TRUE(fs::is_empty(coord));
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.txt"));
}

TEST_F(FolderTreeTest, ALinkGivenAsTheFolderIsRemovedAsALink) {
    fs::create_directories(root / "outside");
    Write(root / "outside" / "keep.txt", false);
    fs::create_directory_symlink(root / "outside", root / "Coord");
    FolderTree::RemoveTree(QString::fromStdString((root / "Coord").string()));
    // symlink_status looks at the link itself, so a link left behind is noticed even if its target
    // has gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "Coord")));
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.txt"));
}

TEST_F(FolderTreeTest, EmptyOrMissingPathsDoNothing) {
    Write(root / "keep.txt", false);
    FolderTree::RemoveTree(QString());
    FolderTree::RemoveTree(QString::fromStdString((root / "missing").string()));
    EXPECT_TRUE(fs::exists(root / "keep.txt"));
}
