#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "download/shared/data_folders.h"
#include "platform/folders.h"
#include "platform/path_text.h"
#include "platform/windows/wide_text.h"
#include "windows_fixtures.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;
using folders::data_dir;
using folders::prepare_data_dir;
using folders::prepare_bin_dir;
using folders::prepare_tmp_dir;
using folders::trusted_data_dir;
using folders::trusted_bin_dir;

constexpr const wchar_t* kSystem = L"S-1-5-18";
constexpr const wchar_t* kAdministrators = L"S-1-5-32-544";

// A security descriptor in the system's text form, with "{me}" standing for the user's SID.
std::wstring with_user(std::wstring text) {
    const std::wstring me = test::user_sid_text();
    for (size_t at = text.find(L"{me}"); at != std::wstring::npos; at = text.find(L"{me}"))
        text.replace(at, 4, me);
    return text;
}

// Wine reads "no DACL" in the text form as an empty one, which would let nobody in.
bool without_dacl(const std::wstring& text) {
    return text.find(L"D:NO_ACCESS_CONTROL") != std::wstring::npos;
}

// A descriptor from its text form; empty when the text is no descriptor.
using Descriptor = std::unique_ptr<void, decltype(&LocalFree)>;
Descriptor descriptor_from(const std::wstring& text) {
    PSECURITY_DESCRIPTOR made = nullptr;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(with_user(text).c_str(), SDDL_REVISION_1,
                                                         &made, nullptr);
    return Descriptor(made, &LocalFree);
}

Descriptor descriptor_of(const fs::path& folder) {
    PSECURITY_DESCRIPTOR read = nullptr;
    GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT,
                          OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr, nullptr,
                          nullptr, nullptr, &read);
    return Descriptor(read, &LocalFree);
}

std::wstring sid_text(PSID sid) {
    wchar_t* text = nullptr;
    if (sid == nullptr || !ConvertSidToStringSidW(sid, &text))
        return {};
    std::wstring copy(text);
    LocalFree(text);
    return copy;
}

// What a descriptor says: its owner, whether it has a DACL, and the DACL's allow entries with
// their rights as the file system maps generic ones.
struct Security {
    struct Allowed {
        std::wstring grantee;
        ACCESS_MASK rights;
    };
    std::wstring owner;
    bool has_dacl = false;
    std::vector<Allowed> allowed;
    std::wstring text;  // the whole descriptor as text, for the trace
};

Security read(const Descriptor& descriptor) {
    Security security;
    if (!descriptor)
        return security;
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    GetSecurityDescriptorOwner(descriptor.get(), &owner, &defaulted);
    security.owner = sid_text(owner);
    BOOL present = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(descriptor.get(), &present, &dacl, &defaulted);
    security.has_dacl = present && dacl != nullptr;
    GENERIC_MAPPING files{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                          FILE_ALL_ACCESS};
    for (DWORD i = 0; security.has_dacl && i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry) ||
            static_cast<ACE_HEADER*>(entry)->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        ACCESS_MASK rights = allowed->Mask;
        MapGenericMask(&rights, &files);
        security.allowed.push_back({sid_text(&allowed->SidStart), rights});
    }
    wchar_t* text = nullptr;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor.get(), SDDL_REVISION_1,
            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text, nullptr)) {
        security.text = text;
        LocalFree(text);
    }
    return security;
}

// Whether the system kept of the descriptor asked for at least what it allows others: the same
// owner, no DACL when none was asked for, and each allow entry's rights for its grantee. Wine
// keeps only what a Unix mode can hold: the owner's rights and everyone's, never another owner,
// never a missing DACL.
bool kept(const Security& asked, const Security& got) {
    if (asked.owner != got.owner || asked.has_dacl != got.has_dacl)
        return false;
    return std::all_of(asked.allowed.begin(), asked.allowed.end(), [&](const auto& wanted) {
        return std::any_of(got.allowed.begin(), got.allowed.end(), [&](const auto& entry) {
            return entry.grantee == wanted.grantee &&
                   (entry.rights & wanted.rights) == wanted.rights;
        });
    });
}

// Makes `folder`, then gives it the owner and DACL of `descriptor`, as someone who had the
// folder first would; false when the system will not (only an administrator may give a folder to
// someone else).
bool plant(const fs::path& folder, const std::wstring& descriptor) {
    const Descriptor made = descriptor_from(descriptor);
    if (!made)
        return false;
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    BOOL present = FALSE;
    PACL dacl = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorOwner(made.get(), &owner, &defaulted);
    GetSecurityDescriptorDacl(made.get(), &present, &dacl, &defaulted);
    if (without_dacl(descriptor))
        dacl = nullptr;
    GetSecurityDescriptorControl(made.get(), &control, &revision);
    const SECURITY_INFORMATION parts =
        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION : 0);
    return CreateDirectoryW(folder.c_str(), nullptr) &&
           SetNamedSecurityInfoW(const_cast<wchar_t*>(folder.c_str()), SE_FILE_OBJECT, parts, owner,
                                 nullptr, dacl, nullptr) == ERROR_SUCCESS;
}

// With LOCALAPPDATA unset the data folder lies in a temporary folder of the test's own; with
// `in_profile`, in a LOCALAPPDATA below it.
class DataDirCheck : public ::testing::Test {
  protected:
    DataDirCheck() { place(false); }
    void place(bool in_profile) {
        variables_.set(L"TMP", root_.path().native()).set(L"TEMP", root_.path().native());
        variables_.set(L"LOCALAPPDATA",
                       in_profile ? std::optional((root_ / "local").native()) : std::nullopt);
        fs::create_directories(root_ / "local");
    }

    test::TestFolder root_;
    test::ScopedVariables variables_;
};

TEST_F(DataDirCheck, MissingFoldersAreMadeForTheUserAlone) {
    for (const bool in_profile : {false, true}) {
        place(in_profile);
        const fs::path data = data_dir();
        EXPECT_EQ(data, in_profile ? root_ / "local" / "ZovezaVorarovero"
                                   : root_ / (L"ZovezaVorarovero-" + test::user_sid_text()));
        EXPECT_EQ(trusted_data_dir(), std::nullopt) << "missing";
        EXPECT_EQ(trusted_bin_dir(), std::nullopt) << "missing";

        ASSERT_EQ(prepare_bin_dir().value(), data / "bin");
        ASSERT_EQ(prepare_tmp_dir().value(), data / "tmp");
        ASSERT_EQ(prepare_data_dir().value(), data) << "an existing folder is fine";
        // Owned by the user, and open to nobody but the user, the system and the
        // administrators. (Wine keeps no DACL as given: it derives one from the Unix mode.)
        const std::wstring me = test::user_sid_text();
        for (const fs::path& folder : {data, data / "bin", data / "tmp"}) {
            const Security security = read(descriptor_of(folder));
            EXPECT_EQ(security.owner, me) << folder;
            ASSERT_TRUE(security.has_dacl) << folder;
            bool for_me = false;
            for (const auto& entry : security.allowed) {
                for_me = for_me || (entry.grantee == me && entry.rights == FILE_ALL_ACCESS);
                EXPECT_TRUE(entry.grantee == me || entry.grantee == kSystem ||
                            entry.grantee == kAdministrators)
                    << folder << " " << windows::utf8_from_wide(security.text);
            }
            EXPECT_TRUE(for_me) << folder << " " << windows::utf8_from_wide(security.text);
        }
        EXPECT_EQ(trusted_data_dir(), data);
        EXPECT_EQ(trusted_bin_dir(), data / "bin");
    }
}

constexpr const char* kOtherOwner = "appartient à un autre utilisateur";

TEST_F(DataDirCheck, FoldersOthersCouldHaveMadeOrChangedAreRefused) {
    struct Case {
        bool in_profile;
        const char* folder;  // the one planted: "" for the data folder itself, "bin" or "tmp"
        const wchar_t* descriptor;
        const char* why;  // empty when the folder is accepted
    };
    const Case cases[] = {
        {false, "", L"O:{me}D:P(A;;FA;;;{me})(A;;FA;;;WD)", "modifiable par d'autres"},
        {false, "", L"O:{me}D:P(A;;FA;;;{me})(A;;FRFWFX;;;WD)", "modifiable par d'autres"},
        {true, "bin", L"O:{me}D:P(A;;FA;;;{me})(A;;0x2;;;WD)", "modifiable par d'autres"},
        {false, "", L"O:{me}D:P(A;;FA;;;{me})(A;;FR;;;WD)", "accessible à d'autres"},
        {false, "bin", L"O:{me}D:P(A;;FA;;;{me})(A;;0x2;;;BU)", "modifiable par d'autres"},
        {false, "tmp", L"O:{me}D:P(A;;FA;;;{me})(A;;FA;;;SY)(A;;FA;;;BA)", ""},
        {false, "", L"O:{me}D:NO_ACCESS_CONTROL", "modifiable par d'autres"},
        {true, "", L"O:{me}D:NO_ACCESS_CONTROL", "modifiable par d'autres"},
        {true, "tmp", L"O:{me}D:P(A;;FA;;;{me})(A;;GW;;;AU)", "modifiable par d'autres"},
        {true, "bin", L"O:{me}D:P(A;;FA;;;{me})(A;;WD;;;WD)", "modifiable par d'autres"},
        // Rights that only pass on to what is made inside count: the tools are files in bin.
        {true, "bin", L"O:{me}D:P(A;;FA;;;{me})(A;OICIIO;FA;;;WD)", "modifiable par d'autres"},
        {true, "", L"O:{me}D:P(A;;FA;;;{me})(A;;0x40;;;WD)", "modifiable par d'autres"},
        // In the user's own folders, one that others may read is fine; so is a deny entry, and
        // CREATOR OWNER, which becomes whoever makes something inside.
        {true, "", L"O:{me}D:P(A;;FA;;;{me})(A;;FR;;;WD)", ""},
        {true, "bin", L"O:{me}D:P(A;;FA;;;{me})(D;;FA;;;WD)", ""},
        {true, "", L"O:{me}D:P(A;;FA;;;{me})(A;OICIIO;FA;;;CO)", ""},
        // Only an administrator may give a folder to someone else; otherwise the case is skipped.
        {false, "", L"O:BGD:P(A;;FA;;;{me})", kOtherOwner},
        {true, "tmp", L"O:BGD:P(A;;FA;;;{me})", kOtherOwner},
    };
    for (const Case& c : cases) {
        place(c.in_profile);
        const fs::path data = data_dir();
        const bool planted_itself = *c.folder == '\0';
        const fs::path planted = planted_itself ? data : data / c.folder;
        fs::remove_all(data);
        if (!planted_itself) {
            ASSERT_TRUE(prepare_data_dir().ok());
        }
        std::string trace =
            path_text(planted) + " " + c.why + " " + windows::utf8_from_wide(c.descriptor);
        if (!plant(planted, c.descriptor)) {
            ASSERT_STREQ(c.why, kOtherOwner) << trace;
            std::cout << "skipped, the system gave the folder to nobody else: " << trace << "\n";
            continue;
        }
        const Security security = read(descriptor_of(planted));
        trace.append(" ").append(windows::utf8_from_wide(security.text));
        // A case the system did not keep as planted tests nothing.
        Security asked = read(descriptor_from(c.descriptor));
        asked.has_dacl = asked.has_dacl && !without_dacl(c.descriptor);
        if (*c.why != '\0' && !kept(asked, security)) {
            std::cout << "skipped, the system did not keep what was planted: " << trace << "\n";
            continue;
        }
        const Result<fs::path> prepared =
            std::string_view(c.folder) == "tmp" ? prepare_tmp_dir() : prepare_bin_dir();
        if (*c.why == '\0') {
            EXPECT_TRUE(prepared.ok()) << trace << ": " << (prepared ? "" : prepared.error());
            if (std::string_view(c.folder) != "tmp") {
                EXPECT_EQ(trusted_bin_dir(), data / "bin") << trace;
            }
            continue;
        }
        ASSERT_FALSE(prepared.ok()) << trace;
        EXPECT_EQ(prepared.error(), "Dossier de données refusé : " + std::string(c.why) + " (" +
                                        path_text(planted) + ")")
            << trace;
        if (std::string_view(c.folder) != "tmp") {
            EXPECT_EQ(trusted_bin_dir(), std::nullopt) << trace;
        }
    }
}

TEST_F(DataDirCheck, ALinkInTheFoldersPlaceIsRefused) {
    for (const bool in_profile : {false, true}) {
        place(in_profile);
        const fs::path data = data_dir();
        const fs::path elsewhere = root_ / "elsewhere";
        ASSERT_TRUE(plant(elsewhere, L"O:{me}D:P(A;OICI;FA;;;{me})"));
        if (!CreateSymbolicLinkW(
                data.c_str(), elsewhere.c_str(),
                SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
            GTEST_SKIP() << "no symbolic link: " << GetLastError();
        // Wine 8 reports success and makes nothing.
        const DWORD attributes = GetFileAttributesW(data.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES ||
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            GTEST_SKIP() << "the system made no symbolic link";
        const Result<fs::path> prepared = prepare_bin_dir();
        ASSERT_FALSE(prepared.ok());
        EXPECT_EQ(prepared.error(),
                  "Dossier de données refusé : lien symbolique (" + path_text(data) + ")");
        EXPECT_EQ(trusted_data_dir(), std::nullopt);
        EXPECT_FALSE(fs::exists(elsewhere / "bin")) << "nothing made through the link";
        RemoveDirectoryW(data.c_str());
        fs::remove_all(elsewhere);
    }
}

}  // namespace
}  // namespace zv::platform
