// File > Sync > Account...: the form's checks, the password kept in the password store
// (never in the document), and the account and interval in the document as one step.
#include "app/forms/dlg_sync_account.h"
#include "app/window_sync.h"
#include "model/vtodo.h"
#include "platform/command_ids.h"
#include "support/map_password_store.h"
#include "support/model_builders.h"
#include "support/scripted_editor.h"
#include "support/scripted_ui.h"
#include "support/windowless_commands.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

constexpr const char* URL = "https://cal.example/dav/ann/work/";

class SyncAccountTest : public WindowlessCommands<CSkedraDoc> {
  protected:
    void SetUp() override {
        WindowlessCommands<CSkedraDoc>::SetUp();
        {
            VCollection c;
            AddNode<VTodo>(c)->what = "Water plants";
            ASSERT_TRUE(c.Save(dir.File("doc.vnt").c_str()));
        }
        ASSERT_TRUE(doc->OpenDocument(dir.File("doc.vnt").c_str()));
    }
    // Runs the command with the dialog filled as `fill` does and OK pressed; true when the
    // form accepted it (after a refusal the user cancels).
    bool Account(std::function<void(DlgSyncAccount&)> fill) {
        editor.script = [fill](ItemForm& form, int round) {
            if (round > 0) return false; // the user gives up after a refusal
            fill(static_cast<DlgSyncAccount&>(form));
            return true;
        };
        unsigned changed = 0;
        EXPECT_TRUE(RunCommand(CMD_SYNC_ACCOUNT, context, &changed));
        return changed != CHANGED_NOTHING;
    }
    std::string Bytes() { return DocumentBytes(C()); }

    ScriptedEditor editor;
    ScriptedUI boxes;
    MapPasswordStore passwords;
};

TEST_F(SyncAccountTest, KeepsTheAccountInTheDocumentAndThePasswordInTheStoreOnly) {
    std::string before = Bytes();
    DlgSyncAccount fresh(C(), &passwords);
    EXPECT_EQ(fresh.url, "");
    EXPECT_EQ(fresh.minutes, "15") << "a new account is proposed an interval";

    ASSERT_TRUE(Account([](DlgSyncAccount& f) {
        f.url = std::string("  ") + URL + " ";
        f.user = "ann";
        f.password = "p\xC3\xA4ss word";
        f.minutes = "30";
    }));
    EXPECT_EQ(passwords.kept[std::make_pair(URL, "ann")], "p\xC3\xA4ss word");
    SyncState state = ReadSyncState(C());
    EXPECT_EQ(state.account.url, URL);
    EXPECT_EQ(state.account.user, "ann");
    EXPECT_EQ(SyncMinutes(C()), 30);
    EXPECT_EQ(Bytes().find("p\xC3\xA4ss"), std::string::npos) << "no password in the document";
    EXPECT_TRUE(host.modified);
    EXPECT_EQ(CommandLabel(CMD_UNDO, context), "Undo Sync account");

    // Opened again, the dialog shows what was kept.
    DlgSyncAccount again(C(), &passwords);
    EXPECT_EQ(again.url, URL);
    EXPECT_EQ(again.user, "ann");
    EXPECT_EQ(again.password, "p\xC3\xA4ss word");
    EXPECT_EQ(again.minutes, "30");

    ASSERT_TRUE(RunCommand(CMD_UNDO, context));
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SyncAccountTest, RefusesWhatCannotBeUsedAndStaysOpen) {
    struct Case {
        const char* url;
        const char* minutes;
        const char* message;
    };
    const Case cases[] = {
        {"cal.example/dav/", "15", "starts with https://"},
        {"ftp://cal.example/", "15", "starts with https://"},
        {"https://", "15", "starts with https://"},
        {"https://ann:hunter2@cal.example/dav/", "15", "The server's address holds a password"},
        {URL, "", "a number of minutes"},
        {URL, "ten", "a number of minutes"},
        {URL, "-1", "a number of minutes"},
        {URL, "1441", "a number of minutes"},
        {URL, "15 min", "a number of minutes"},
    };
    std::string before = Bytes();
    for (const Case& c : cases) {
        boxes.asked.clear();
        EXPECT_FALSE(Account([&c](DlgSyncAccount& f) {
            f.url = c.url;
            f.user = "ann";
            f.password = "pw";
            f.minutes = c.minutes;
        })) << c.url
            << " / " << c.minutes;
        ASSERT_EQ(boxes.asked.size(), 1u) << c.url << " / " << c.minutes;
        EXPECT_THAT(boxes.asked[0].text, HasSubstr(c.message));
        EXPECT_EQ(boxes.asked[0].text.find("hunter2"), std::string::npos);
    }
    EXPECT_EQ(Bytes(), before);
    EXPECT_TRUE(passwords.kept.empty());

    // Accepted as the boundaries allow: 0 (only by hand) and a whole day.
    for (const char* minutes : {"0", "1440"}) {
        ASSERT_TRUE(Account([minutes](DlgSyncAccount& f) {
            f.url = "HTTP://cal.example/dav/";
            f.minutes = minutes;
        }));
        EXPECT_EQ(SyncMinutes(C()), std::atoi(minutes));
    }
}

TEST_F(SyncAccountTest, APasswordTheStoreRefusesKeepsTheDialogOpenAndChangesNothing) {
    passwords.refusal = "No secret service is running";
    std::string before = Bytes();
    EXPECT_FALSE(Account([](DlgSyncAccount& f) {
        f.url = URL;
        f.user = "ann";
        f.password = "pw";
    }));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "The password was not kept. No secret service is running");
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SyncAccountTest, AnEmptyPasswordForgetsTheKeptOneAndAnEmptyURLEndsTheAccount) {
    passwords.kept[{URL, "ann"}] = "old";
    ASSERT_TRUE(Account([](DlgSyncAccount& f) {
        f.url = URL;
        f.user = "ann";
        f.password = "";
    }));
    EXPECT_TRUE(passwords.kept.empty());

    ASSERT_TRUE(Account([](DlgSyncAccount& f) { f.url = ""; }));
    EXPECT_TRUE(ReadSyncState(C()).account.Empty());
    EXPECT_EQ(SyncMinutes(C()), 0);
    EXPECT_EQ(C().extensions.Find(C().root), nullptr) << "no sync fields are left";
}

TEST_F(SyncAccountTest, OKWithoutAnAccountLeavesADocumentWithoutOneAsItWas) {
    std::string before = Bytes();
    EXPECT_TRUE(Account([](DlgSyncAccount&) {}));
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(host.modified);
    EXPECT_FALSE(doc->History().CanUndo());
}

} // namespace
