// The window's sync without its window: Sync now and the periodic sync on a clock the test
// turns, the exchange on the sync's own thread (a scripted server), its end handed back
// through a queue the test runs. Counted, never timed.
#include "app/forms/dlg_sync_account.h"
#include "app/window_sync.h"
#include "foundation/qsync.h"
#include "model/vtodo.h"
#include "platform/command_ids.h"
#include "support/map_password_store.h"
#include "support/model_builders.h"
#include "support/posted_queue.h"
#include "support/scripted_ui.h"
#include "support/windowless_commands.h"

#include <atomic>
#include <gmock/gmock.h>
#include <thread>

using ::testing::HasSubstr;

namespace {

using Answer = std::function<SyncResult(const SyncSnapshot&, const SyncOptions&)>;

// As a server that took every item: each one uploaded.
SyncResult UploadEverything(const SyncSnapshot& snapshot, const SyncOptions&) {
    SyncResult result;
    result.status = SyncResult::Status::Done;
    for (const SyncSnapshotItem& item : snapshot.items)
        result.uploaded.push_back(
            {item.uid, {"/cal/" + item.uid + ".ics", "\"1\"", item.fingerprint}});
    return result;
}

SyncResult Failure(const SyncSnapshot&, const SyncOptions&) {
    SyncResult result;
    result.error = "the server answered 503 Service Unavailable";
    return result;
}

constexpr int MINUTES = 15;
constexpr const char* URL = "https://cal.example/dav/ann/work/";

class WindowSyncTest : public WindowlessCommands<CSkedraDoc> {
  protected:
    void SetUp() override {
        WindowlessCommands<CSkedraDoc>::SetUp();
        {
            VCollection c;
            for (const char* what : {"Water plants", "Call Bob", "Pay rent"})
                AddNode<VTodo>(c)->what = what;
            SetSyncAccount(c, {URL, "ann"});
            SetSyncMinutes(c, MINUTES);
            ASSERT_TRUE(c.Save(dir.File("doc.vnt").c_str()));
        }
        ASSERT_TRUE(doc->OpenDocument(dir.File("doc.vnt").c_str()));
        passwords.kept[{URL, "ann"}] = "s3cret";
        WindowSyncServices services;
        services.post = ui_thread.Poster();
        services.busy = [this] { return dialogOpen; };
        services.status = [this](const std::string& line) { statusLines.push_back(line); };
        services.clock = [this] { return now; };
        services.exchange = [this](const SyncSnapshot& snapshot, const SyncOptions& options) {
            ++exchanges;
            onSyncThread = std::this_thread::get_id() != testThread;
            seen = options;
            seen.cancel = nullptr;
            if (hold) gate.Wait();
            cancelled = options.cancel && *options.cancel;
            return answer(snapshot, options);
        };
        sync = std::make_unique<WindowSync>(*doc, services);
        ui.sync = sync.get();
    }
    void TearDown() override {
        sync.reset();
        WindowlessCommands<CSkedraDoc>::TearDown();
    }
    // Turns the clock to `seconds` after the start and lets the window's timer tick.
    void TickAt(int seconds) {
        now = START + seconds;
        sync->Tick();
    }
    // Runs the end of the sync on this thread, as the window's event loop would.
    void EndOfSync() { ASSERT_TRUE(ui_thread.RunNext()) << "the sync never ended"; }
    std::string Bytes() { return DocumentBytes(C()); }
    int Items() {
        int count = 0;
        for (VNode* n = C().root->next; n; n = n->next)
            ++count;
        return count;
    }

    static constexpr std::time_t START = 1'800'000'000;
    std::time_t now = START;
    PostedQueue ui_thread;
    ScriptedUI boxes;
    MapPasswordStore passwords;
    std::unique_ptr<WindowSync> sync;
    std::vector<std::string> statusLines;
    bool dialogOpen = false;

    // The scripted server, asked on the sync's thread; set before each sync starts.
    Answer answer = UploadEverything;
    bool hold = false; // the exchange waits for `gate`
    QSema gate{0, 1};
    std::atomic<int> exchanges{0};
    bool onSyncThread = false;
    SyncOptions seen;
    bool cancelled = false; // when the exchange ended
    std::thread::id testThread = std::this_thread::get_id();
};

TEST_F(WindowSyncTest, SyncsEveryIntervalOffThisThreadNeverTwoAtOnceAndAppliesOneUndoStep) {
    std::string before = Bytes();
    TickAt(MINUTES * 60 - 1);
    EXPECT_EQ(ui_thread.Waiting(), 0u);
    EXPECT_FALSE(sync->Running()) << "not before its interval";

    hold = true;
    TickAt(MINUTES * 60);
    ASSERT_TRUE(sync->Running());
    EXPECT_EQ(statusLines.back(), std::string("Syncing with ") + URL + "...");
    EXPECT_FALSE(CommandUsable(CMD_SYNC_NOW, context)) << "greyed while one runs";
    TickAt(MINUTES * 60 * 3);
    EXPECT_FALSE(sync->SyncNow());
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "A sync is already running.");
    gate.Release();
    EndOfSync();

    EXPECT_EQ(exchanges, 1) << "one sync at a time";
    EXPECT_TRUE(onSyncThread);
    EXPECT_EQ(seen.password, "s3cret") << "from the password store";
    EXPECT_FALSE(seen.allowDeletes);
    EXPECT_FALSE(sync->Running());
    EXPECT_EQ(statusLines.back(),
              "Sync: 3 uploaded, 0 downloaded, 0 deleted on the server, 0 deleted here.");
    EXPECT_EQ(boxes.asked.size(), 1u) << "a sync without conflicts shows no box";
    EXPECT_TRUE(CommandUsable(CMD_SYNC_NOW, context));
    EXPECT_EQ(CommandLabel(CMD_UNDO, context), "Undo Sync");
    std::string synced = Bytes();
    EXPECT_NE(synced, before) << "the items' UIDs and ETags are kept";
    ASSERT_TRUE(RunCommand(CMD_UNDO, context));
    EXPECT_EQ(Bytes(), before) << "the sync is one step";
    ASSERT_TRUE(RunCommand(CMD_REDO, context));
    EXPECT_EQ(Bytes(), synced);

    // The next interval counts from the end of this sync.
    hold = false;
    int ended = MINUTES * 60 * 3;
    TickAt(ended + MINUTES * 60 - 1);
    EXPECT_FALSE(sync->Running());
    TickAt(ended + MINUTES * 60);
    EndOfSync();
    EXPECT_EQ(exchanges, 2);
    EXPECT_EQ(CommandLabel(CMD_UNDO, context), "Undo Sync") << "nothing new: no second step";
    ASSERT_TRUE(RunCommand(CMD_UNDO, context));
    EXPECT_EQ(Bytes(), before);
}

TEST_F(WindowSyncTest, AFailureChangesNothingIsToldAndIsTriedAgainAtTheNextInterval) {
    answer = Failure;
    std::string before = Bytes();
    TickAt(MINUTES * 60);
    EndOfSync();
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(host.modified);
    EXPECT_EQ(statusLines.back(),
              "Sync failed: the server answered 503 Service Unavailable. The document is "
              "unchanged. It is tried again in 15 minutes.");
    EXPECT_TRUE(boxes.asked.empty()) << "a periodic failure shows in the status bar only";

    // By the user, it is told in a box as well.
    ASSERT_TRUE(RunCommand(CMD_SYNC_NOW, context));
    EndOfSync();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, statusLines.back());
    EXPECT_EQ(boxes.asked[0].icon, MsgIcon::Error);

    answer = UploadEverything;
    TickAt(MINUTES * 60 * 2 - 1);
    EXPECT_FALSE(sync->Running());
    TickAt(MINUTES * 60 * 2);
    EndOfSync();
    EXPECT_EQ(exchanges, 3);
    EXPECT_THAT(statusLines.back(), HasSubstr("3 uploaded"));
}

TEST_F(WindowSyncTest, WarningsFollowTheReportInTheStatusBar) {
    answer = [](const SyncSnapshot& snapshot, const SyncOptions& options) {
        SyncResult result = UploadEverything(snapshot, options);
        result.warnings = {"the server named \"../x.ics\", which is not in this calendar: "
                           "skipped"};
        return result;
    };
    ASSERT_TRUE(RunCommand(CMD_SYNC_NOW, context));
    EndOfSync();
    EXPECT_THAT(statusLines.back(),
                HasSubstr("3 uploaded, 0 downloaded, 0 deleted on the server, 0 deleted here. "
                          "Warning: the server named \"../x.ics\", which is not in this "
                          "calendar: skipped."));
}

TEST_F(WindowSyncTest, AnAccountURLWithAPasswordIsNeverShown) {
    const char* withPassword = "https://ann:hunter2@cal.example/dav/ann/work/";
    SetSyncAccount(C(), {withPassword, "ann"});
    passwords.kept[{withPassword, "ann"}] = "s3cret";
    answer = ExchangeWithServer; // refuses before anything is sent
    ASSERT_TRUE(RunCommand(CMD_SYNC_NOW, context));
    EndOfSync();
    EXPECT_EQ(statusLines.front(), "Syncing with the calendar server...");
    EXPECT_THAT(statusLines.back(), HasSubstr("Sync failed: the account's URL holds a password"));
    for (const std::string& line : statusLines)
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
}

TEST_F(WindowSyncTest, WithoutAPasswordOrAnAccountNothingReachesTheServer) {
    passwords.kept.clear();
    ASSERT_TRUE(RunCommand(CMD_SYNC_NOW, context));
    EndOfSync();
    EXPECT_EQ(exchanges, 0);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text,
              "Sync failed: no password is kept for ann (File > Sync > Account... keeps one). "
              "The document is unchanged. It is tried again in 15 minutes.");

    passwords.refusal = "the keyring is locked";
    ASSERT_TRUE(RunCommand(CMD_SYNC_NOW, context));
    EndOfSync();
    EXPECT_THAT(boxes.asked.back().text, HasSubstr("the keyring is locked"));

    SetSyncAccount(C(), {});
    ASSERT_TRUE(RunCommand(CMD_SYNC_NOW, context));
    EXPECT_EQ(boxes.asked.back().text,
              "This document has no sync account: set one in File > Sync > Account...");
    TickAt(MINUTES * 60 * 10);
    EXPECT_FALSE(sync->Running()) << "no periodic sync without an account";
    EXPECT_EQ(exchanges, 0);
}

TEST_F(WindowSyncTest, ManyDeletesAskFirstAndGoAheadOnlyOnYes) {
    // The server deletes everything here, once the user allowed it.
    answer = [](const SyncSnapshot& snapshot, const SyncOptions& options) {
        SyncResult result;
        if (!options.allowDeletes) {
            result.status = SyncResult::Status::NeedsDeleteConfirmation;
            result.deletesToConfirm = (int)snapshot.items.size();
            return result;
        }
        result.status = SyncResult::Status::Done;
        for (const SyncSnapshotItem& item : snapshot.items)
            result.deletedHere.push_back(item.uid);
        return result;
    };
    // Synced once, so every item is known to be on the server.
    Answer deleting = answer;
    answer = UploadEverything;
    ASSERT_TRUE(RunCommand(CMD_SYNC_NOW, context));
    EndOfSync();
    answer = deleting;
    std::string before = Bytes();
    boxes.answers = {MsgAnswer::No};
    ASSERT_TRUE(RunCommand(CMD_SYNC_NOW, context));
    EndOfSync();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text,
              "This sync would delete 3 items (here and on the server together). Delete them?");
    EXPECT_EQ(boxes.asked[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(exchanges, 2);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(statusLines.back(), "The sync would delete 3 items; nothing was changed.");

    // Periodic or by hand, it asks again; on Yes it syncs afresh with the deletes allowed.
    boxes.answers = {MsgAnswer::Yes};
    TickAt(MINUTES * 60);
    EndOfSync();
    EXPECT_EQ(boxes.asked.size(), 2u);
    EndOfSync();
    EXPECT_EQ(exchanges, 4);
    EXPECT_TRUE(seen.allowDeletes);
    EXPECT_EQ(Items(), 0);
    EXPECT_EQ(statusLines.back(),
              "Sync: 0 uploaded, 0 downloaded, 0 deleted on the server, 3 deleted here.");
    ASSERT_TRUE(RunCommand(CMD_UNDO, context));
    EXPECT_EQ(Bytes(), before);
}

TEST_F(WindowSyncTest, AConflictKeepsBothAndIsToldInABox) {
    // The server changed "Call Bob" too: its version comes down for the same UID.
    answer = [](const SyncSnapshot& snapshot, const SyncOptions&) {
        SyncResult result;
        result.status = SyncResult::Status::Done;
        for (const SyncSnapshotItem& item : snapshot.items) {
            std::string ics = item.ics;
            std::size_t at = ics.find("SUMMARY:Call Bob");
            if (at == std::string::npos) continue;
            ics.replace(at, 16, "SUMMARY:Call Bob at noon");
            result.downloaded.push_back({item.uid, "/cal/b.ics", "\"2\"", ics});
            result.conflicts.push_back(item.uid);
        }
        return result;
    };
    ASSERT_TRUE(RunCommand(CMD_SYNC_NOW, context));
    EndOfSync();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].icon, MsgIcon::Warning);
    EXPECT_THAT(boxes.asked[0].text, HasSubstr("kept twice: \"Call Bob\""));
    std::vector<std::string> texts;
    for (VNode* n = C().root->next; n; n = n->next)
        if (auto* todo = dynamic_cast<VTodo*>(n)) texts.push_back(todo->what.Text());
    EXPECT_THAT(texts, ::testing::Contains("Call Bob at noon"));
    EXPECT_THAT(texts, ::testing::Contains(HasSubstr("(conflict, this computer)")));
}

TEST_F(WindowSyncTest, AResultWaitsWhileADialogIsOpen) {
    std::string before = Bytes();
    ASSERT_TRUE(RunCommand(CMD_SYNC_NOW, context));
    dialogOpen = true; // an item's dialog holds a node the sync may change
    EndOfSync();
    EXPECT_EQ(Bytes(), before);
    EXPECT_TRUE(sync->Running());
    TickAt(MINUTES * 60 * 4);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(exchanges, 1);
    dialogOpen = false;
    TickAt(MINUTES * 60 * 4 + 1);
    EXPECT_FALSE(sync->Running());
    EXPECT_NE(Bytes(), before);
    EXPECT_EQ(exchanges, 1) << "the tick that applied started no other sync";
}

TEST_F(WindowSyncTest, ANewDocumentCancelsTheRunningSyncAndDropsItsResult) {
    hold = true;
    ASSERT_TRUE(RunCommand(CMD_SYNC_NOW, context));
    ASSERT_TRUE(doc->OnNewDocument());
    sync->Tick();
    gate.Release();
    EndOfSync();
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(sync->Running());
    EXPECT_EQ(Items(), 0);
    EXPECT_EQ(statusLines.back(), "The sync's result belonged to the document closed meanwhile.");
    EXPECT_TRUE(boxes.asked.empty());
}

} // namespace
