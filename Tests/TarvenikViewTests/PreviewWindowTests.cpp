// The preview window: what it shows of images, text files and everything else, that it opens
// only regular files (a FIFO never blocks it), and that it follows the model's item.

#include "ResultsFixture.h"

#include "Tarvenik/Platform/Workspace.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Explorer/PreviewWindow.h"
#include "Tarvenik/Views/Kit/Text/ClippingCheck.h"
#include "Tarvenik/Views/Kit/Text/ScreenFit.h"

#include <QImage>

#include <fstream>

namespace tarvenik::testing {
namespace {

using Kind = PreviewContent::Kind;

// Files of many kinds are written to a folder in the test home, and the preview must turn each
// into an image, text or a plain info page. PreviewWindow::load() is first checked directly,
// without a window. The window is then driven through the model: setting its quick-look URL shows
// the preview, and clearing it hides the preview again. Loading ends some time after showing, so
// tests wait for isLoaded() before they read the content.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The CRC-32 that PNG chunks use, worked bit by bit. `0u - (crc & 1u)` is all ones when the low
// bit is set and 0 otherwise, so the polynomial is mixed in only for a set bit.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG numbers have their highest byte first, whatever the machine's order: 100,000 is 0x000186A0
// and gives 00 01 86 A0.
std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The start of a PNG that claims to be 100,000 pixels square: decoding it would need 40 GB.
std::string hugePngHeader() {
    // The data is 4 + 4 + 5 = 13 bytes, the length written below. The last five have an explicit
    // count because the literal contains zero bytes, which would otherwise end the string.
    const std::string header = std::string("IHDR") + bigEndian(100'000) + bigEndian(100'000) +
                               std::string("\x08\x06\x00\x00\x00", 5);
    // The checksum covers the chunk's type and data but not its length. It is correct, so the
    // header is not refused for a bad checksum before its size matters.
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + header + bigEndian(crc32(header));
}

class PreviewTest : public ResultsTest {
protected:
    PreviewTest() {
        folder = platform.folders.home + "/Look";
        fixtures::makeDirs(folder + "/sub");
        fixtures::writeFile(folder + "/sub/inside", 4096);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(QString::fromStdString(folder + "/pic.png"));
        // 26 bytes but 25 characters, the length expected later: é takes two bytes in UTF-8 and
        // one unit in a QString.
        writeBytes(folder + "/notes.txt", "first line\nsecond line \xC3\xA9\n");
        fixtures::makeFifo(folder + "/pipe");
    }
    std::string folder;
};

TEST_F(PreviewTest, WhatEachKindOfItemShows) {
    writeBytes(folder + "/big.txt", std::string(300 * 1024, 'a'));
    // The file has 262,145 bytes, and a cut at 262,144 leaves only the first byte of é. That half
    // must be dropped, giving 262,143 characters, instead of making the whole file count as not
    // being text.
    writeBytes(folder + "/cut.txt", std::string(256 * 1024 - 1, 'a') + "\xC3\xA9"); // é cut in half
    // The explicit length keeps the zero byte, which is what makes this file binary: the other
    // bytes are plain ASCII.
    writeBytes(folder + "/binary.bin", std::string("abc\0def", 7));
    // 0xE9 followed by a space is not valid UTF-8, so the file gets the info page rather than
    // garbled text.
    writeBytes(folder + "/latin1.txt", "caf\xE9 au lait");
    writeBytes(folder + "/empty", "");
    writeBytes(folder + "/huge.png", hugePngHeader());
    ::symlink((folder + "/pipe").c_str(), (folder + "/link-to-pipe").c_str());
    struct Case {
        const char* name;
        Kind kind;
        qsizetype textLength;
        bool truncated;
    };
    const std::vector<Case> cases{
        {"pic.png", Kind::image, 0, false},
        {"notes.txt", Kind::text, 25, false},
        {"big.txt", Kind::text, 256 * 1024, true},
        {"cut.txt", Kind::text, 256 * 1024 - 1, true},
        {"binary.bin", Kind::info, 0, false},
        {"latin1.txt", Kind::info, 0, false},
        {"empty", Kind::info, 0, false},
        {"huge.png", Kind::info, 0, false},
        {"pipe", Kind::info, 0, false},
        {"link-to-pipe", Kind::info, 0, false},
        {"sub", Kind::info, 0, false},
        {"missing", Kind::info, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening a FIFO for reading waits for a writer, and none exists here, so a load that
        // opened the pipe, directly or through the link, would hang the test.
        const PreviewContent content = PreviewWindow::load(folder + "/" + c.name, QSize(1600, 1600));
        EXPECT_EQ(content.kind, c.kind);
        EXPECT_EQ(content.text.size(), c.textLength);
        EXPECT_EQ(content.truncated, c.truncated);
        if (c.kind == Kind::image) {
            // Smaller than the 1600 × 1600 offered, and not enlarged.
            EXPECT_EQ(content.image.size(), QSize(40, 30));
        }
    }
    EXPECT_EQ(PreviewWindow::load(folder + "/notes.txt", QSize()).text, q("first line\nsecond line é\n"));
    // A large image is decoded at the preview's size.
    QImage wide(4000, 1000, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    wide.save(QString::fromStdString(folder + "/wide.png"));
    // The proportions are kept: 4000 × 1000 scaled by 0.2 to the 800 limit gives 800 × 200.
    EXPECT_EQ(PreviewWindow::load(folder + "/wide.png", QSize(800, 800)).image.size(), QSize(800, 200));
}

TEST_F(PreviewTest, ItFollowsTheModelsItemWithoutTakingTheFocus) {
    AppModel& m = makeTrashModel();
    // The scan supplies the node whose size the info page of "sub" is compared with.
    scanAndWait(folderTarget(folder));
    ResultsHost host(m);
    PreviewWindow& preview = *host.view->preview();
    EXPECT_FALSE(preview.isVisible());
    EXPECT_TRUE(preview.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(preview.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(preview.testAttribute(Qt::WA_ShowWithoutActivating));

    struct Case {
        const char* name;
        bool directory;
        Kind kind;
        const char* kindText; // for the info page
    };
    for (const Case& c :
         {Case{"pic.png", false, Kind::image, nullptr}, Case{"notes.txt", false, Kind::text, nullptr},
          Case{"pipe", false, Kind::info, nullptr}, Case{"sub", true, Kind::info, "Folder"}}) {
        SCOPED_TRACE(c.name);
        m.setQuickLookURL(localFileUrl(folder + "/" + c.name, c.directory));
        EXPECT_TRUE(preview.isVisible());
        EXPECT_EQ(preview.path(), folder + "/" + c.name);
        EXPECT_EQ(preview.windowTitle(), q(c.name));
        // Path and title are set at once, but the content comes later, so everything read from
        // here on needs this wait.
        ASSERT_TRUE(waitFor([&] { return preview.isLoaded(); }));
        EXPECT_EQ(preview.content().kind, c.kind);
        EXPECT_EQ(preview.nameText(), q(c.name));
        if (c.kindText) {
            EXPECT_EQ(preview.kindText(), q(c.kindText));
            EXPECT_EQ(preview.sizeText(), ByteCount::format(node(c.name)->size()));
        }
        // Hides the window between items, so that each pass proves that setting the URL shows it.
        m.setQuickLookURL(std::nullopt);
        EXPECT_FALSE(preview.isVisible());
    }

    // Closing the window by its own controls clears the model's item.
    m.setQuickLookURL(localFileUrl(folder + "/notes.txt"));
    ASSERT_TRUE(preview.isVisible());
    preview.close();
    EXPECT_FALSE(m.quickLookURL());
    EXPECT_FALSE(preview.isVisible());
}

// A name of 255 bytes without a space (the longest a file system takes): the window stays within
// the room and the name is cut in its middle, whole in the title; never sliced at both edges.
// Also run at a device pixel ratio of 2 (PreviewOfALongNameAtScale2).
TEST_F(PreviewTest, ALongNameIsCutInItsMiddleNeverSliced) {
    // 125 + 1 + 125 + 4 = 255 bytes, with no space where a line could break.
    const std::string name = std::string(125, 'W') + "_" + std::string(125, 'g') + ".bin";
    ASSERT_EQ(name.size(), 255u);
    writeBytes(folder + "/" + name, std::string("\0\1\2", 3)); // no text, no image: the name shows
    AppModel& m = makeTrashModel();
    scanAndWait(folderTarget(folder));
    ResultsHost host(m);
    PreviewWindow& preview = *host.view->preview();
    m.setQuickLookURL(localFileUrl(folder + "/" + name));
    ASSERT_TRUE(waitFor([&] { return preview.isLoaded(); }));
    // Lets pending layout and resize events run before the width is measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(preview.content().kind, Kind::info);
    EXPECT_EQ(preview.windowTitle(), QString::fromStdString(name));
    EXPECT_EQ(preview.nameText(), QString::fromStdString(name));
    const QSize room = ScreenFit::room(preview);
    EXPECT_LE(preview.width(), room.width()) << "the room is " << room.width() << " points wide";
    for (const textfit::Finding& finding : textfit::check(preview))
        ADD_FAILURE() << finding.describe().toStdString();
}

TEST_F(PreviewTest, PathsOfFileUrlsKeepTheirBytes) {
    for (const std::string& path :
         {std::string("/a/b c/d.txt"), std::string("/odd/\xff name\nx"), std::string("/")}) {
        SCOPED_TRACE(fixtures::escapeBytes(path));
        EXPECT_EQ(PreviewWindow::pathOf(localFileUrl(path)), path);
        // The directory flag must not leave a trailing slash in the path, and "/" must come back
        // as "/" either way.
        EXPECT_EQ(PreviewWindow::pathOf(localFileUrl(path, true)), path);
    }
}

} // namespace
} // namespace tarvenik::testing
