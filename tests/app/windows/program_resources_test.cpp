// What the Windows program carries for the file manager and shortcuts: its icon group and its
// version record, read back from the built executable with the system's own resource calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The resource types, spelled for the wide-character calls whatever UNICODE says.
const LPCWSTR ICON = MAKEINTRESOURCEW(3);
const LPCWSTR GROUP_ICON = MAKEINTRESOURCEW(14);
const LPCWSTR VERSION = MAKEINTRESOURCEW(16);

const std::filesystem::path PROGRAM = std::filesystem::path(ZV_BINARY_DIR) / "ZovezaVorarovero.exe";

// The executable mapped as data: its resources can be read, none of its code runs.
class ProgramImage {
  public:
    ProgramImage()
        : module_(LoadLibraryExW(PROGRAM.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~ProgramImage() {
        if (module_ != nullptr)
            FreeLibrary(module_);
    }
    ProgramImage(const ProgramImage&) = delete;
    ProgramImage& operator=(const ProgramImage&) = delete;

    HMODULE get() const { return module_; }

    // The bytes of resource `name` of `type`; empty when there is none.
    std::vector<unsigned char> resource(LPCWSTR type, LPCWSTR name) const {
        HRSRC found = FindResourceW(module_, name, type);
        if (found == nullptr)
            return {};
        HGLOBAL loaded = LoadResource(module_, found);
        const auto* data = static_cast<const unsigned char*>(LockResource(loaded));
        return {data, data + SizeofResource(module_, found)};
    }

  private:
    HMODULE module_;
};

std::uint32_t little16(const unsigned char* p) {
    return p[0] | p[1] << 8;
}
std::uint32_t big32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

std::wstring version_text(const std::vector<unsigned char>& record, const wchar_t* name) {
    // VerQueryValue may write into the block it reads, so it gets a copy of its own.
    std::vector<unsigned char> block = record;
    struct Translation {
        WORD language;
        WORD code_page;
    }* translation = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &size) ||
        size < sizeof *translation) {
        return {};
    }
    wchar_t path[128];
    swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language,
             translation->code_page, name);
    wchar_t* text = nullptr;
    if (!VerQueryValueW(block.data(), path, reinterpret_cast<void**>(&text), &size))
        return {};
    return text;
}

TEST(ProgramResources, IconGroupHoldsSixSquarePngImagesFrom16To256) {
    ProgramImage image;
    ASSERT_NE(image.get(), nullptr) << PROGRAM;
    const auto group = image.resource(GROUP_ICON, MAKEINTRESOURCEW(1));
    ASSERT_GE(group.size(), 6u);
    const std::uint32_t count = little16(&group[4]);
    ASSERT_EQ(count, 6u);
    ASSERT_EQ(group.size(), 6u + 14u * count);  // the header, then one entry per image

    const std::vector<std::uint32_t> expected = {16, 32, 48, 64, 128, 256};
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char* entry = &group[6 + 14 * i];
        const std::uint32_t side = entry[0] == 0 ? 256 : entry[0];
        SCOPED_TRACE(side);
        EXPECT_EQ(side, expected[i]);
        EXPECT_EQ(entry[1] == 0 ? 256u : entry[1], side);
        EXPECT_EQ(little16(entry + 6), 32u);  // bits per pixel
        const auto picture = image.resource(ICON, MAKEINTRESOURCEW(little16(entry + 12)));
        ASSERT_GT(picture.size(), 24u);
        const std::string signature(picture.begin(), picture.begin() + 8);
        EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
        EXPECT_EQ(big32(&picture[16]), side);  // the PNG's own width and height
        EXPECT_EQ(big32(&picture[20]), side);
        EXPECT_EQ(picture[24], 8);  // eight bits per channel
        EXPECT_EQ(picture[25], 6);  // red, green, blue and alpha
    }
}

TEST(ProgramResources, VersionRecordNamesTheProductAndVersion) {
    ProgramImage image;
    ASSERT_NE(image.get(), nullptr) << PROGRAM;
    const auto record = image.resource(VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO));
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(version_text(record, L"FileDescription"), L"ZovezaVorarovero");
    EXPECT_EQ(version_text(record, L"ProductName"), L"ZovezaVorarovero");
    EXPECT_EQ(version_text(record, L"FileVersion"), L"1.0.0");
    EXPECT_EQ(version_text(record, L"ProductVersion"), L"1.0.0");

    std::vector<unsigned char> block = record;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);  // 1.0
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);           // .0.0
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

// The subsystem in the file's header is the GUI one, not the console one, so starting the program
// opens no console window.
TEST(ProgramResources, ProgramIsAGuiApplication) {
    std::ifstream in(PROGRAM, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), sizeof(IMAGE_DOS_HEADER));
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, bytes.data(), sizeof dos);
    ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
    ASSERT_GE(bytes.size(), dos.e_lfanew + sizeof(IMAGE_NT_HEADERS64));
    IMAGE_NT_HEADERS64 nt;
    std::memcpy(&nt, bytes.data() + dos.e_lfanew, sizeof nt);
    ASSERT_EQ(nt.Signature, IMAGE_NT_SIGNATURE);
    EXPECT_EQ(nt.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC);
    EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

}  // namespace
