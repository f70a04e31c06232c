// What the Windows program carries for the file manager, shortcuts and the loader: its icon group,
// its version record and its manifest, read back from the built executable with the system's own
// resource calls.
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
const LPCWSTR MANIFEST = MAKEINTRESOURCEW(24);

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

TEST(ProgramResources, IconGroupHoldsASquarePngImageForEachSizeWindowsDraws) {
    ProgramImage image;
    ASSERT_NE(image.get(), nullptr) << PROGRAM;
    const auto group = image.resource(GROUP_ICON, L"GLFW_ICON");
    ASSERT_GE(group.size(), 6u);
    const std::uint32_t count = little16(&group[4]);
    const std::vector<std::uint32_t> expected = {16, 20, 24, 32, 40, 48, 64, 128, 256};
    ASSERT_EQ(count, expected.size());
    ASSERT_EQ(group.size(), 6u + 14u * count);  // the header, then one entry per image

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
    EXPECT_EQ(version_text(record, L"FileVersion"), L"" ZV_VERSION);
    EXPECT_EQ(version_text(record, L"ProductVersion"), L"" ZV_VERSION);
    EXPECT_EQ(version_text(record, L"CompanyName"), L"Tovira");
    EXPECT_EQ(version_text(record, L"LegalCopyright"), L"Copyright (c) 2026 Tovira, licence MIT");
    EXPECT_EQ(version_text(record, L"OriginalFilename"), L"ZovezaVorarovero.exe");
    // The file manager finds the texts through the one translation entry: French in UTF-16, the
    // name of the block that holds them.
    std::vector<unsigned char> copy = record;
    const WORD* translation = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(copy.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(const_cast<WORD**>(&translation)),
                               &length));
    ASSERT_EQ(length, 4u) << "one translation entry";
    EXPECT_EQ(translation[0], 0x040Cu);
    EXPECT_EQ(translation[1], 1200u);
    wchar_t* text = nullptr;
    EXPECT_TRUE(VerQueryValueW(copy.data(), L"\\StringFileInfo\\040C04B0\\CompanyName",
                               reinterpret_cast<void**>(&text), &length));

    std::vector<unsigned char> block = record;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);  // 1.0
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);           // .0.0
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

// What QueryActCtxW tells of `context` in `kind`, which is as long as it needs; empty when it
// fails.
std::vector<unsigned char> context_information(HANDLE context, void* index, ULONG kind) {
    SIZE_T needed = 0;
    QueryActCtxW(0, context, index, kind, nullptr, 0, &needed);
    std::vector<unsigned char> bytes(needed);
    if (needed == 0 || !QueryActCtxW(0, context, index, kind, bytes.data(), needed, &needed))
        return {};
    return bytes;
}

// The manifest is the one Windows reads when the program starts (resource 1), and the system's own
// parser takes it: an activation context made from it holds the program and the common controls
// it depends on, and the settings the loader acts on.
TEST(ProgramResources, ManifestParsesWithItsSettings) {
    ProgramImage image;
    ASSERT_NE(image.get(), nullptr) << PROGRAM;
    const auto manifest = image.resource(MANIFEST, MAKEINTRESOURCEW(1));
    ASSERT_FALSE(manifest.empty());
    const std::string text(manifest.begin(), manifest.end());
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\""));
    // Windows 10 and 11.
    EXPECT_NE(text.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"),
              std::string::npos);

    ACTCTXW request = {};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = PROGRAM.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    ASSERT_NE(context, INVALID_HANDLE_VALUE)
        << "the system refuses the manifest: " << GetLastError();

    const auto details =
        context_information(context, nullptr, ActivationContextDetailedInformation);
    ASSERT_GE(details.size(), sizeof(ACTIVATION_CONTEXT_DETAILED_INFORMATION));
    EXPECT_EQ(reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(details.data())
                  ->ulAssemblyCount,
              2u)
        << "the program and Common Controls 6";
    ACTIVATION_CONTEXT_QUERY_INDEX index = {2, 0};
    const auto assembly =
        context_information(context, &index, AssemblyDetailedInformationInActivationContext);
    ASSERT_GE(assembly.size(), sizeof(ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION));
    const auto* dependency =
        reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(assembly.data());
    const std::wstring identity(dependency->lpAssemblyEncodedAssemblyIdentity);
    EXPECT_NE(identity.find(L"Microsoft.Windows.Common-Controls"), std::wstring::npos);
    EXPECT_NE(identity.find(L"version=\"6.0"), std::wstring::npos);

    struct Setting {
        const wchar_t* schema;
        const wchar_t* name;
        const wchar_t* value;
    };
    const Setting settings[] = {
        {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"longPathAware", L"true"},
        {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness",
         L"PerMonitorV2, PerMonitor"},
        {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware", L"true/pm"},
        {L"http://schemas.microsoft.com/SMI/2019/WindowsSettings", L"activeCodePage", L"UTF-8"},
    };
    for (const Setting& setting : settings) {
        wchar_t value[64] = {};
        SIZE_T written = 0;
        EXPECT_TRUE(
            QueryActCtxSettingsW(0, context, setting.schema, setting.name, value, 64, &written))
            << "no " << std::string(setting.name, setting.name + wcslen(setting.name));
        EXPECT_EQ(std::wstring(value), setting.value);
    }
    ReleaseActCtx(context);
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
