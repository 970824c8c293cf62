// The Java host's side of a download-and-open request: the host installs the downloaded jar only
// when every entry is signed by a certificate it trusts and the manifest names the package after
// the app id asked for; otherwise it logs the refusal and installs nothing. The jars are made and
// signed here with the JDK's own keytool, jar and jarsigner, and served by the loopback server.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FacadeFixture.h"
#include "support/TempDir.h"
#include "support/http/LoopbackServer.h"
#include "util/OSUtils.h"

extern char** environ;

namespace facade_test {
namespace {

using jvm::HostKit;
using testsupport::TempDir;

const char kInstaller[] = "com/tovarine/base/PackageInstaller";
const char kTrustProperty[] = "tovarine.install.trust";
const char kAppId[] = "com.tovarine.sample";
const char kStorePass[] = "changeit";

// Runs a JDK tool; its exit status 0, with what it printed in *output.
bool runTool(const std::vector<std::string>& argv, std::string* output) {
    int ends[2];
    if (pipe(ends) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) output->append(buffer, static_cast<size_t>(n));
    close(ends[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The jars of the suite, made once: each holds one file under "assets/", its manifest naming
// the package; signed by the trusted key, by a stranger's key, or not at all.
struct Packages {
    TempDir dir{"install-packages"};
    std::string trustedFingerprint;  // keytool's "SHA256:" line
    std::map<std::string, std::string> jars;  // name -> bytes
    std::string failure;                       // why they could not be made

    Packages() {
        const std::string d = dir.path();
        dir.write("content/assets/level.txt", "the level data");
        dir.write("extra/assets/later.txt", "added after signing");
        dir.write("right.mf", std::string("Manifest-Version: 1.0\nPackage-Name: ") + kAppId + "\n");
        dir.write("other.mf", "Manifest-Version: 1.0\nPackage-Name: com.tovarine.other\n");
        const bool made =
            keyPair("trusted") && keyPair("stranger") && fingerprint("trusted") &&
            tool({JAR_TOOL, "--create", "--file", d + "right.jar", "--manifest", d + "right.mf", "-C", d + "content", "."}) &&
            tool({JAR_TOOL, "--create", "--file", d + "wrong-name.jar", "--manifest", d + "other.mf", "-C", d + "content", "."}) &&
            copy("right.jar", "unsigned.jar") && copy("right.jar", "wrong-signer.jar") && copy("right.jar", "added.jar") &&
            sign("right.jar", "trusted") && sign("wrong-name.jar", "trusted") && sign("wrong-signer.jar", "stranger") &&
            sign("added.jar", "trusted") &&
            tool({JAR_TOOL, "--update", "--file", d + "added.jar", "-C", d + "extra", "."});
        if (!made) return;
        for (const char* name : {"right.jar", "wrong-name.jar", "unsigned.jar", "wrong-signer.jar", "added.jar"})
            jars[name] = testsupport::readAll(d + name);
        jars["not-a-zip.jar"] = "PK but not a zip at all";
    }

    bool tool(const std::vector<std::string>& argv) {
        std::string output;
        if (runTool(argv, &output)) return true;
        failure += argv[0] + " " + argv[1] + " failed: " + output + "\n";
        return false;
    }
    bool keyPair(const std::string& name) {
        return tool({KEYTOOL_TOOL, "-genkeypair", "-keystore", dir.path() + name + ".p12", "-storepass", kStorePass,
                     "-alias", name, "-keyalg", "EC", "-groupname", "secp256r1", "-dname", "CN=" + name,
                     "-validity", "30"});
    }
    bool fingerprint(const std::string& name) {
        std::string output;
        if (!runTool({KEYTOOL_TOOL, "-list", "-v", "-keystore", dir.path() + name + ".p12", "-storepass", kStorePass,
                      "-alias", name},
                     &output))
            return false;
        const size_t at = output.find("SHA256: ");
        if (at == std::string::npos) return false;
        trustedFingerprint = output.substr(at + 8, output.find('\n', at) - at - 8);
        return !trustedFingerprint.empty();
    }
    bool sign(const std::string& jar, const std::string& key) {
        return tool({JARSIGNER_TOOL, "-keystore", dir.path() + key + ".p12", "-storepass", kStorePass,
                     dir.path() + jar, key});
    }
    bool copy(const std::string& from, const std::string& to) {
        std::error_code ec;
        std::filesystem::copy_file(dir.path() + from, dir.path() + to, ec);
        return !ec;
    }
};

const Packages& packages() {
    static const Packages made;  // the tools run once a process; the files go at exit
    return made;
}

// The installer and the VM's system properties, through JNI. A Java exception fails the test.
bool threw(JNIEnv* e, const char* what) {
    if (!e->ExceptionCheck()) return false;
    e->ExceptionDescribe();
    e->ExceptionClear();
    ADD_FAILURE() << what << " threw";
    return true;
}

// The static method of the class, with the class in *cls (a local reference for the caller).
jmethodID staticMethod(JNIEnv* e, const char* className, const char* name, const char* sig, jclass* cls) {
    *cls = e->FindClass(className);
    if (threw(e, className) || *cls == nullptr) return nullptr;
    jmethodID method = e->GetStaticMethodID(*cls, name, sig);
    return threw(e, name) ? nullptr : method;
}

std::vector<std::string> installerLog() {
    JNIEnv* e = jvm::env();
    jclass cls = nullptr;
    std::vector<std::string> out;
    if (jmethodID log = staticMethod(e, kInstaller, "log", "()[Ljava/lang/String;", &cls)) {
        auto lines = static_cast<jobjectArray>(e->CallStaticObjectMethod(cls, log));
        const jsize n = threw(e, "log") || lines == nullptr ? 0 : e->GetArrayLength(lines);
        for (jsize i = 0; i < n; ++i) {
            auto line = static_cast<jstring>(e->GetObjectArrayElement(lines, i));
            if (threw(e, "log line")) break;
            const char* chars = e->GetStringUTFChars(line, nullptr);
            if (threw(e, "log line") || chars == nullptr) break;
            out.emplace_back(chars);
            e->ReleaseStringUTFChars(line, chars);
            e->DeleteLocalRef(line);
        }
        e->DeleteLocalRef(lines);
    }
    e->DeleteLocalRef(cls);
    return out;
}

void clearInstallerLog() {
    JNIEnv* e = jvm::env();
    jclass cls = nullptr;
    if (jmethodID clear = staticMethod(e, kInstaller, "clearLog", "()V", &cls)) {
        e->CallStaticVoidMethod(cls, clear);
        threw(e, "clearLog");
    }
    e->DeleteLocalRef(cls);
}

bool awaitInstaller(long ms) {
    JNIEnv* e = jvm::env();
    jclass cls = nullptr;
    bool idle = false;
    if (jmethodID await = staticMethod(e, kInstaller, "awaitIdle", "(J)Z", &cls)) {
        idle = e->CallStaticBooleanMethod(cls, await, static_cast<jlong>(ms)) == JNI_TRUE;
        idle = !threw(e, "awaitIdle") && idle;
    }
    e->DeleteLocalRef(cls);
    return idle;
}

void setTrust(const std::string& fingerprints) {
    JNIEnv* e = jvm::env();
    jclass system = nullptr;
    jmethodID set = staticMethod(e, "java/lang/System", "setProperty",
                                 "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", &system);
    jstring key = e->NewStringUTF(kTrustProperty);
    jstring value = threw(e, "NewStringUTF") ? nullptr : e->NewStringUTF(fingerprints.c_str());
    if (set != nullptr && key != nullptr && value != nullptr && !threw(e, "NewStringUTF")) {
        e->DeleteLocalRef(e->CallStaticObjectMethod(system, set, key, value));
        threw(e, "setProperty");
    }
    e->DeleteLocalRef(value);
    e->DeleteLocalRef(key);
    e->DeleteLocalRef(system);
}

const bool g_serverBeforeTheVm = &testsupport::serverBeforeTheVm() != nullptr;

class PackageInstallTest : public FacadeTest {
protected:
    void SetUp() override {
        (void)g_serverBeforeTheVm;
        FacadeTest::SetUp();
        server_.clearScripts();
        server_.clearRequests();
        previousBase_ = HostKit::baseDir();
        HostKit::setBaseDir(base_.path());
        clearInstallerLog();
    }
    void TearDown() override {
        setTrust("");
        HostKit::setBaseDir(previousBase_);
        FacadeTest::TearDown();
    }

    // The request as the game makes it, and the installer's lines once it is done.
    std::vector<std::string> request(const std::string& url, const std::string& appId) {
        clearInstallerLog();
        OSUtils::gotoDownApp(url, "A game", appId);
        EXPECT_TRUE(awaitInstaller(20000)) << "the installer is still busy";
        return installerLog();
    }
    bool installed(const std::string& appId) const { return testsupport::fileExists(base_.path() + "apps/" + appId + ".jar"); }
    // Downloads left in the download directory.
    int leftovers() const {
        std::error_code ec;
        int n = 0;
        for (auto it = std::filesystem::directory_iterator(base_.path() + "down", ec);
             it != std::filesystem::directory_iterator(); ++it)
            ++n;
        return n;
    }

    TempDir base_{"install-base"};
    testsupport::LoopbackServer& server_ = testsupport::serverBeforeTheVm();
    std::string previousBase_;
};

TEST_F(PackageInstallTest, InstallsOnlyATrustedlySignedPackageNamedAfterTheAppId) {
    const Packages& made = packages();
    ASSERT_FALSE(made.jars.empty()) << made.failure;
    struct Row {
        const char* jar;
        bool installs;
        std::string line;  // a part of the installer's one line
    };
    const Row rows[] = {
        {"right.jar", true, std::string("installed ") + kAppId + " from "},
        {"wrong-name.jar", false, std::string("the package is named com.tovarine.other, not ") + kAppId},
        {"unsigned.jar", false, "its entry assets/level.txt is not signed by a trusted certificate"},
        {"wrong-signer.jar", false, "its entry assets/level.txt is not signed by a trusted certificate"},
        {"added.jar", false, "its entry assets/later.txt is not signed by a trusted certificate"},
        {"not-a-zip.jar", false, "not a readable jar"},
    };
    setTrust("00:11, " + made.trustedFingerprint);  // one of several, as the setting allows
    for (const Row& row : rows) {
        SCOPED_TRACE(row.jar);
        std::filesystem::remove_all(base_.path() + "apps");
        const std::string& bytes = made.jars.at(row.jar);
        server_.on(std::string("/apps/") + row.jar, testsupport::HttpAnswer::ok(bytes));
        const std::string url = server_.url(std::string("/apps/") + row.jar);
        const std::vector<std::string> lines = request(url, kAppId);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(row.line), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].rfind(row.installs ? "installed " : "refused to install ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(url), std::string::npos) << lines[0];
        EXPECT_EQ(installed(kAppId), row.installs);
        if (row.installs) {
            EXPECT_EQ(testsupport::readAll(base_.path() + "apps/" + kAppId + ".jar"), bytes);
        }
        EXPECT_EQ(leftovers(), 0) << "a download was left behind";
    }
}

TEST_F(PackageInstallTest, RefusesWithoutDownloadingWhenNothingCanBeTrustedOrTheIdIsNoPackageName) {
    const Packages& made = packages();
    ASSERT_FALSE(made.jars.empty()) << made.failure;
    server_.on("/apps/right.jar", testsupport::HttpAnswer::ok(made.jars.at("right.jar")));
    struct Row {
        const char* name;
        std::string trust;
        std::string appId;
        std::string line;
    };
    const Row rows[] = {
        {"no trusted signer set", "", kAppId, "no trusted signer is set (tovarine.install.trust)"},
        {"an app id that climbs out of the apps directory", made.trustedFingerprint, "../../evil",
         "the app id is not a package name"},
        {"an app id with a separator", made.trustedFingerprint, "com/x", "the app id is not a package name"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setTrust(row.trust);
        server_.clearRequests();
        const std::vector<std::string> lines = request(server_.url("/apps/right.jar"), row.appId);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("refused to install " + row.appId + " from ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(row.line), std::string::npos) << lines[0];
        EXPECT_EQ(server_.requestCount(), 0u);
        EXPECT_FALSE(std::filesystem::exists(base_.path() + "apps"));
    }
}

TEST_F(PackageInstallTest, AFailedDownloadInstallsNothing) {
    const Packages& made = packages();
    ASSERT_FALSE(made.jars.empty()) << made.failure;
    setTrust(made.trustedFingerprint);
    struct Row {
        const char* name;
        testsupport::HttpAnswer answer;
        std::string line;
    };
    const Row rows[] = {
        {"not found", testsupport::HttpAnswer::error(404, "gone"), "HTTP status 404"},
        {"broken off half-way", testsupport::HttpAnswer::breakOff(made.jars.at("right.jar")), "refused to install "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server_.on("/apps/app.jar", row.answer);
        const std::vector<std::string> lines = request(server_.url("/apps/app.jar"), kAppId);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("refused to install ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(row.line), std::string::npos) << lines[0];
        EXPECT_FALSE(installed(kAppId));
        EXPECT_EQ(leftovers(), 0) << "a download was left behind";
    }
}

}  // namespace
}  // namespace facade_test
