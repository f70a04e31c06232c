/*
 * Runs download_file against a local HTTPS server whose query parameters make it stall, cut,
 * inflate or mislabel its answers. A download fetches the checksum list first, then writes the
 * body to a .part file, checks its hash and puts it at the destination. The tests hold it to one
 * rule in particular: after a failure or a cancel no .part file remains, and an older file at the
 * destination is unchanged. They also follow the job record, which carries the stage, size, speed
 * and progress shown meanwhile and the request to cancel. The last tests send the same downloads
 * through a proxy.
 */
#include "download/tools/file_download.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/connect_proxy.h"
#include "support/short_grace_floor.h"
#include "tools/download_file_fixture.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::sha256_hex;
using test::some_bytes;

// A length that is missing or cannot be parsed costs the progress display, not the download: the
// body is stored whole either way.
TEST_F(DownloadFile, StoresTheWholeBodyWithAndWithoutALength) {
    const std::string body = some_bytes(700 * 1024);
    publish("tool", body);
    struct Case {
        std::string query;
        float progress;  // 0 when there is no total size
    };
    // %2B is an encoded plus, so the third case announces "+716800" (700 * 1024), which counts as
    // a total. "716800x" does not, and progress stays at 0.
    const Case cases[] = {
        {"", 1.0f},
        {"?length=none", 0.0f},
        {"?length=%2B" + std::to_string(body.size()), 1.0f},
        // The client frames the body by the leading digits; the total needs nothing after them.
        {"?length=" + std::to_string(body.size()) + "x", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // Clears the record between cases; otherwise the 1.0 of the first could still stand where
        // the second expects 0.
        job_.with_lock([](job::JobState& state) { state = {}; });
        // Makes sure that the body read below was stored by this case.
        fs::remove(destination());
        Status result = download_file(request("/files/tool" + c.query), job_);
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(read_file(destination()), body);
        EXPECT_FALSE(fs::exists(part()));
        const job::JobState state = job_.snapshot();
        EXPECT_EQ(state.stage, "INSTALLATION YT-DLP");
        EXPECT_EQ(state.progress, c.progress);
        EXPECT_FALSE(state.indeterminate);
        EXPECT_TRUE(state.detail.starts_with("PREMIER LANCEMENT · 700 KO · ")) << state.detail;
        // The speed depends on the machine, so only its unit is checked; the size before it is
        // exact, 716800 / 1024 = 700.
        EXPECT_TRUE(state.detail.ends_with(" KO/S") || state.detail.ends_with(" MO/S") ||
                    state.detail.ends_with(" GO/S"))
            << state.detail;
    }
}

// A length that is no number at all leaves the response without framing; libcurl refuses it.
TEST_F(DownloadFile, FailsOnALengthThatIsNoNumber) {
    publish("tool", "data");
    for (const char* length : {"abc", "-4"}) {
        Status result = download_file(request(std::string("/files/tool?length=") + length), job_);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), "Connexion impossible (Invalid Content-Length: value)");
        EXPECT_TRUE(fs::is_empty(out_.path()));
    }
}

// An endless body, a length far beyond the limit and an encoded body, which could expand a
// thousandfold, are each given up before they fill the disk, and leave nothing behind.
TEST_F(DownloadFile, GivesUpABodyBeyondItsLimit) {
    // 3 MiB is below the 8 MiB limit of the request, so the gzip case is refused for its encoding
    // and not for its size.
    publish("tool", std::string(3 * 1024 * 1024, 'z'));  // gzip makes a few KiB of it
    test::write_file(destination(), "old");
    struct Case {
        std::string query, message;
    };
    // The endless body has to be counted as it arrives, while 53687091200 bytes, or 50 GiB, are
    // already announced in the header. Both end with the same message, where 8,0 MO is kMaxBytes.
    const Case cases[] = {
        {"?endless=1", "Fichier trop gros (tool, plus de 8,0 MO)"},
        {"?length=53687091200", "Fichier trop gros (tool, plus de 8,0 MO)"},
        {"?gzip=1", "Réponse compressée refusée (gzip)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        Status result = download_file(request("/files/tool" + c.query), job_);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), c.message);
        EXPECT_FALSE(fs::exists(part()));
        EXPECT_EQ(read_file(destination()), "old");
    }
}

// A list that never comes holds the job no longer than a trickling file does.
TEST_F(DownloadFile, GivesUpAListThatDoesNotCome) {
    publish("tool", "data");
    DownloadRequest what = request("/files/tool");
    // The list stalls here, not the file: the rate floor has to cover both requests.
    what.checksum_list_url = server_.url("/SUMS?wait=600");
    what.floor = test::SHORT_GRACE_FLOOR;
    Status result = download_file(what, job_);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(),
              "CONNEXION TROP LENTE POUR YT-DLP (MOINS DE 16 KO/S) · RÉESSAYEZ PLUS TARD OU SUR "
              "UNE AUTRE CONNEXION");
    // The list comes first, so the file was never begun.
    EXPECT_TRUE(fs::is_empty(out_.path()));
}

// The limit counts redirects, not requests: ten lead to the file and the eleventh is refused.
TEST_F(DownloadFile, FollowsTenRedirectsButNotEleven) {
    const std::string body = some_bytes(1000);
    publish("tool", body);
    Status ten = download_file(request("/redirect/10/files/tool"), job_);
    ASSERT_TRUE(ten.ok()) << ten.error();
    EXPECT_EQ(read_file(destination()), body);

    // Removed so that the check after the second download cannot find the file of the first.
    fs::remove(destination());
    Status eleven = download_file(request("/redirect/11/files/tool"), job_);
    ASSERT_FALSE(eleven.ok());
    EXPECT_EQ(eleven.error(), "Connexion impossible (Maximum (10) redirects followed)");
    EXPECT_FALSE(fs::exists(destination()));
    EXPECT_FALSE(fs::exists(part()));
}

TEST_F(DownloadFile, RefusesARedirectToPlainHttp) {
    publish("tool", "data");
    Status result = download_file(request("/to-http/files/tool"), job_);
    ASSERT_FALSE(result.ok());
    // What sends an https request to plain http is a network's sign-in page.
    EXPECT_TRUE(result.error().starts_with("LE R\u00C9SEAU DEMANDE DE SE CONNECTER D'ABORD"))
        << result.error();
    EXPECT_FALSE(fs::exists(part()));
    EXPECT_EQ(server_.requests().size(), 2u) << "the list, then the redirect; no http request";
}

TEST_F(DownloadFile, FailsTheRequestOnAnErrorStatus) {
    publish("tool", "data");
    // The list still names the file, so the 404 comes from the file's own request and not from a
    // missing checksum.
    fs::remove(files_ / "files/tool");
    Status result = download_file(request("/files/tool"), job_);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Connexion impossible (The requested URL returned error: 404)");
    EXPECT_FALSE(fs::exists(part())) << "no temporary file for a failed request";
    EXPECT_FALSE(fs::exists(destination()));
}

// Nothing resumes a partial file, so none is kept.
TEST_F(DownloadFile, RemovesThePartOfABodyCutHalfway) {
    // 614400 bytes announced and 300000 sent, a little under half, so the connection closes in the
    // middle of the body.
    publish("tool", some_bytes(600 * 1024));
    test::write_file(destination(), "old");
    Status result = download_file(request("/files/tool?drop=300000"), job_);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().starts_with("Téléchargement coupé (")) << result.error();
    EXPECT_FALSE(fs::exists(part()));
    EXPECT_EQ(read_file(destination()), "old");
}

TEST_F(DownloadFile, ReportsAPortNobodyListensOn) {
    DownloadRequest what = request("/files/tool");
    // Only the list's address is dead. Since the list is fetched first, the download fails there
    // and the file's own address is never tried.
    what.checksum_list_url = "https://127.0.0.1:" + std::to_string(test::unused_port()) + "/SUMS";
    Status result = download_file(what, job_);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "PAS DE CONNEXION INTERNET · YT-DLP N'EST PAS ENCORE INSTALLÉ");
    EXPECT_TRUE(fs::is_empty(out_.path()));
}

// Each refusal given the authority's file, which makes libcurl check the certificate itself on
// every system. (Without a file, Wine's Schannel checks nothing, so the Windows build's refusals
// without one cannot be seen under Wine; the Linux tests refuse an authority nobody gave.)
TEST_F(DownloadFile, RefusesCertificatesItCannotTrust) {
    publish("tool", "data");
    // Serves the same files, but with a certificate made out to another host name than the one the
    // client connects to.
    const test::HttpsServer wrong_host(files_.path(), "wrong.example");
    DownloadRequest wrong = request("/files/tool");
    wrong.checksum_list_url = wrong_host.url("/SUMS");
    wrong.url = wrong_host.url("/files/tool");
    // With the server's own authority accepted, the host name is the one thing left to refuse.
    wrong.ca_file = wrong_host.ca_file();
    // The opposite case: the usual server with its right name, but checked against the authority
    // of the other server.
    DownloadRequest other_authority = request("/files/tool");
    other_authority.ca_file = wrong_host.ca_file();
    for (const DownloadRequest& what : {wrong, other_authority}) {
        SCOPED_TRACE(what.url);
        Status result = download_file(what, job_);
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.error().starts_with("Connexion impossible (")) << result.error();
        // libcurl names the TLS library that refused: OpenSSL's texts say SSL.
        EXPECT_TRUE(result.error().find("SSL") != std::string::npos ||
                    result.error().find("schannel") != std::string::npos)
            << result.error();
    }
    EXPECT_TRUE(fs::is_empty(out_.path()));
}

TEST_F(DownloadFile, ReplacesAnExistingDestination) {
    publish("tool", "fresh content");
    // Both old files are longer than the new content, so writing over either without emptying it
    // first would leave a visible tail.
    test::write_file(destination(), "stale content, longer than the fresh one");
    test::write_file(part(), "leftover of an earlier attempt, also longer");
    Status result = download_file(request("/files/tool"), job_);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(read_file(destination()), "fresh content");
    EXPECT_FALSE(fs::exists(part()));
}

TEST_F(DownloadFile, CancelsWhileDataFlows) {
    test::write_file(destination(), "old");
    publish("tool", "never complete");
    // Before data arrives the detail reads "PREMIER LANCEMENT, UNE SEULE FOIS", with a comma. The
    // prefix with the dot therefore appears only once bytes have come in, and the cancel falls
    // into a running transfer.
    Status result = cancel_when(request("/files/tool?endless=1"), [](const job::JobState& state) {
        return state.detail.starts_with("PREMIER LANCEMENT · ");
    });
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.cancelled()) << result.error();
    EXPECT_FALSE(fs::exists(part()));
    EXPECT_EQ(read_file(destination()), "old");
}

// The server sends a little, then nothing at all and finally closes the connection; only the
// client's idle-time check can notice the cancel before that close turns into a cut download.
TEST_F(DownloadFile, CancelsAStalledConnection) {
    // 4096 of 102400 bytes arrive before the stall: enough for the detail to show a size, and far
    // from a complete file.
    publish("tool", some_bytes(100 * 1024));
    Status result =
        cancel_when(request("/files/tool?stall=20&after=4096"), [](const job::JobState& state) {
            return state.detail.starts_with("PREMIER LANCEMENT · ");
        });
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.cancelled()) << result.error();
    EXPECT_FALSE(fs::exists(part()));
    EXPECT_FALSE(fs::exists(destination()));
}

TEST_F(DownloadFile, ShowsAStallAsItsSpeedFallingToZero) {
    publish("tool", some_bytes(700 * 1024));
    std::vector<std::string> details;
    // cancel_when calls this on the test's own thread while the download runs on another, so
    // details needs no lock. It gathers each new text until the speed reads zero, and that
    // triggers the cancel.
    Status result =
        cancel_when(request("/files/tool?stall=20&after=65536"), [&](const job::JobState& state) {
            if (details.empty() || details.back() != state.detail)
                details.push_back(state.detail);
            return state.detail.ends_with(" · 0 KO/S");
        });
    EXPECT_TRUE(result.cancelled()) << result.error();
    // One text with a speed and one without are the least that shows a fall; fewer would also make
    // the checks below meaningless.
    ASSERT_GE(details.size(), 2u);
    // What came before the stall showed a speed; the size stays where the data stopped.
    EXPECT_EQ(details.back(), "PREMIER LANCEMENT · 64 KO · 0 KO/S")
        << ::testing::PrintToString(details);
    EXPECT_NE(std::find_if(details.begin(), details.end(),
                           [](const std::string& detail) {
                               // 65536 bytes are 64 KO. The blank before the 0 matters: without it
                               // a speed such as "120 KO/S" would pass for zero.
                               return detail.starts_with("PREMIER LANCEMENT · 64 KO · ") &&
                                      !detail.ends_with(" 0 KO/S");
                           }),
              details.end())
        << ::testing::PrintToString(details);
}

TEST_F(DownloadFile, ShowsTheFirstLineUntilDataArrivesAndCancelsTheWait) {
    publish("tool", "data");
    // Values as an earlier step could leave them. The download has to reset both before the first
    // byte arrives, which the checks on the kept record show.
    job_.with_lock([](job::JobState& state) {
        state.progress = 0.5f;
        state.indeterminate = true;
    });
    std::optional<job::JobState> seen;
    Status result =
        cancel_when(request("/files/tool?wait=20&drop=0"), [&](const job::JobState& state) {
            // The server has the file request once the list is in; it now waits before answering.
            if (server_.requests().size() < 2)
                return false;
            // Keeps a copy from the moment of waiting, since the record may change once the cancel
            // is under way.
            seen = state;
            return true;
        });
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.cancelled()) << result.error();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->stage, "INSTALLATION YT-DLP");
    EXPECT_EQ(seen->detail, "PREMIER LANCEMENT, UNE SEULE FOIS");
    EXPECT_EQ(seen->progress, 0.0f);
    EXPECT_FALSE(seen->indeterminate);
    EXPECT_TRUE(fs::is_empty(out_.path()));
}

TEST_F(DownloadFile, KeepsNothingThatTheChecksumListDoesNotVouchFor) {
    // These two put lines for names that merely begin with "tool" into the list; neither may
    // answer for "tool" itself.
    publish("tool_aarch64", "near name");
    publish("tool.zip", "near name");
    // Written without publish, so no line with the hash of this body, or of the next one, enters
    // the list.
    test::write_file(files_ / "files/tool", "tampered");
    test::write_file(files_ / "files/other", "unlisted");
    sums_ += sha256_hex("the published one") + "  other-name\n";
    sums_ += std::string(64, '0') + "  tool\n";
    // publish writes one line for this name and the next statement adds a second with another
    // hash. Two different hashes for one name count as none, although the first matches the file.
    publish("twice", "the first one");
    sums_ += sha256_hex("the second one") + "  twice\n";
    // publish wrote the list before the last line was added, so it has to be written once more.
    test::write_file(files_ / "SUMS", sums_);
    struct Case {
        std::string path, asset, list, message;
    };
    // The messages tell three failures apart: a hash was found but the body does not match it, the
    // list gives no single hash for the name, or the list itself could not be fetched.
    const Case cases[] = {
        {"/files/tool", "tool", "/SUMS", "Somme de contrôle invalide (tool)"},
        {"/files/other", "other", "/SUMS", "Somme de contrôle absente (other)"},
        {"/files/twice", "twice", "/SUMS", "Somme de contrôle absente (twice)"},
        {"/files/tool", "tool", "/MISSING-SUMS", "Sommes de contrôle introuvables (MISSING-SUMS)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        DownloadRequest what = request(c.path, c.asset);
        what.checksum_list_url = server_.url(c.list);
        Status result = download_file(what, job_);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), c.message);
        EXPECT_TRUE(fs::is_empty(out_.path()));
    }
}

TEST_F(DownloadFile, ReadsTheHashFromAFilePublishedBesideTheAsset) {
    const std::string body = some_bytes(50 * 1024);
    // Not published in SUMS, so the hash can come only from the file beside the asset.
    test::write_file(files_ / "files/tool.zip", body);
    struct Case {
        std::string sum;
        std::optional<std::string> message;  // nothing: stored
    };
    const Case cases[] = {
        {sha256_hex(body) + "  tool.zip\n", std::nullopt},
        {sha256_hex("other bytes") + "  tool.zip\n", "Somme de contrôle invalide (tool.zip)"},
        {"no hash here\n", "Somme de contrôle absente (tool.zip)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sum);
        test::write_file(files_ / "files/tool.zip.sha256sum", c.sum);
        // The first case stores the file; the later ones expect an empty folder.
        fs::remove(destination());
        DownloadRequest what = request("/files/tool.zip", "tool.zip");
        what.checksum_list_url = server_.url("/files/tool.zip.sha256sum");
        // Takes the one hash in the text whatever name stands beside it, where the default of the
        // fixture looks the asset up in a list.
        what.checksum_file = ChecksumFile::SoleHash;
        Status result = download_file(what, job_);
        if (!c.message) {
            ASSERT_TRUE(result.ok()) << result.error();
            EXPECT_EQ(read_file(destination()), body);
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error(), *c.message);
            EXPECT_TRUE(fs::is_empty(out_.path()));
        }
    }
}

TEST_F(DownloadFile, AKnownHashFetchesNoListAndStillVerifies) {
    const std::string body = some_bytes(20 * 1024);
    publish("tool", body);
    DownloadRequest what = request("/files/tool");
    // There is no such list, so a download that tried to fetch it would fail with another message
    // than the one expected.
    what.checksum_list_url = server_.url("/MISSING-SUMS");
    // The wrong hash comes first, to show that a hash given in advance is compared with the body
    // and not simply accepted.
    what.expected_sha256 = sha256_hex("not the body");
    Status refused = download_file(what, job_);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Somme de contrôle invalide (tool)");
    EXPECT_TRUE(fs::is_empty(out_.path()));

    what.expected_sha256 = sha256_hex(body);
    Status stored = download_file(what, job_);
    ASSERT_TRUE(stored.ok()) << stored.error();
    EXPECT_EQ(read_file(destination()), body);
    // One request for the refused download and one for the stored one, with none for a list.
    EXPECT_EQ(server_.requests(), (std::vector<std::string>{"GET /files/tool", "GET /files/tool"}));
}

// Adds a proxy to the download fixture. The base class clears the proxy variables, so those a test
// sets are the ones in force.
class DownloadThroughProxy : public DownloadFile {
  protected:
    test::ConnectProxy proxy_;
};

TEST_F(DownloadThroughProxy, TakesTheFirstUsableProxyVariable) {
    const std::string body = some_bytes(200 * 1024);
    publish("tool", body);
    // http_proxy alone serves https requests too, and an unusable earlier variable is passed over.
    env_.set("ALL_PROXY", "").set("http_proxy", proxy_.address());
    Status result = download_file(request("/files/tool"), job_);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(read_file(destination()), body);
    const std::string server = std::string(test::HTTPS_HOST) + ":" + std::to_string(server_.port());
    // The proxy is asked for the same host and port twice, once for the list and once for the
    // file.
    EXPECT_EQ(proxy_.opened(), (std::vector<std::string>{server, server}));
    const auto tunnels = proxy_.tunnels(2, std::chrono::seconds(30));
    ASSERT_EQ(tunnels.size(), 2u) << "one tunnel for the list, one for the file";
    size_t most = 0;  // the file's tunnel carried the most
    for (const std::string& line : tunnels) {
        // Reads the byte count after "down=", which is five characters long; stoul stops at the
        // first character that is no digit.
        most = std::max<size_t>(most, std::stoul(line.substr(line.find("down=") + 5)));
    }
    // The tunnel carries the encrypted stream with its handshake and headers, so its count has to
    // exceed the 204800 bytes of the body.
    EXPECT_GT(most, body.size()) << "the file came through the tunnel";
}

TEST_F(DownloadThroughProxy, GoesDirectToHostsInNoProxy) {
    publish("tool", "data");
    // HTTPS_PROXY alone would send both requests through the proxy. NO_PROXY names the test host,
    // without its port, and has to win.
    env_.set("HTTPS_PROXY", proxy_.address()).set("NO_PROXY", std::string(test::HTTPS_HOST));
    Status result = download_file(request("/files/tool"), job_);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_TRUE(proxy_.opened().empty());
}

}  // namespace
}  // namespace zv::tools
