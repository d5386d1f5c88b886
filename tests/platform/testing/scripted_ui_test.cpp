/*
 * Exercises the scripted UI, which answers dialogs from a queue of expectations and records each
 * one in a transcript. A dialog has to fit the expectation at the head of the queue; otherwise it
 * raises a test failure, is answered as cancelled, and the expectation stays. Verifying at the end
 * reports what was not shown. Since these failures are the behaviour under test, they are caught
 * with EXPECT_NONFATAL_FAILURE, which also matches a fragment of the message.
 */
#include "platform/testing/scripted_ui.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace kov {
namespace {

// Builds a request from the fields the tests vary and leaves the others at their defaults.
MsgBoxRequest box(const std::string& text, MsgButtons buttons, int defaultButton = 1)
{
    MsgBoxRequest r;
    r.text = text;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return r;
}

InputBoxRequest input(const std::string& prompt, const std::string& caption = {}, const std::string& def = {})
{
    InputBoxRequest r;
    r.prompt = prompt;
    r.caption = caption;
    r.defaultText = def;
    return r;
}

FileDialogRequest file(const std::string& title, const std::string& fileName,
                       const std::vector<std::string>& filters = {})
{
    FileDialogRequest r;
    r.title = title;
    r.initialDir = "/data";
    r.fileName = fileName;
    r.filters = filters;
    return r;
}

TEST(ScriptedUi, AnswersEachDialogInOrderAndKeepsTheTranscript)
{
    ScriptedUi ui;
    // Each call returns something that can be chained, and the order of the calls is the order in
    // which the dialogs must appear.
    ui.expectMsgBoxContaining("Instanz", MsgResult::No)
        .expectInput("M 42")
        .expectOpenFile("/data/m42.fit", 1)
        .expectSaveFileCancel()
        .expectDirectory("/data/darks")
        .expectColor(0x00FF00);

    // The fragment "Instanz" is found inside a longer, two-line text, so scripts need not repeat
    // whole messages.
    EXPECT_EQ(ui.msgBox(box("Achtung!\r\nEs läuft bereits eine Instanz", MsgButtons::YesNo, 2)),
              MsgResult::No);
    EXPECT_EQ(ui.inputBox(input("Objekt:", "Titel", "leer")), std::optional<std::string>("M 42"));
    auto open = ui.openFile(file("Bild öffnen", "", {"FITS (*.fit)", "Alle (*.*)"}));
    ASSERT_TRUE(open);
    EXPECT_EQ(open->path, "/data/m42.fit");
    EXPECT_EQ(open->filterIndex, 1);
    // A scripted cancel gives the caller an empty optional and leaves an empty answer in the
    // transcript, yet it counts as expected.
    EXPECT_FALSE(ui.saveFile(file("Speichern", "a.fit")));
    EXPECT_EQ(ui.chooseDirectory("Verzeichnis", "/data"), std::optional<std::string>("/data/darks"));
    EXPECT_EQ(ui.chooseColor(0xFF), std::optional<uint32_t>(0x00FF00));
    EXPECT_EQ(ui.pendingExpectations(), 0u);

    const auto& t = ui.transcript();
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0].kind, DialogKind::MsgBox);
    EXPECT_EQ(t[0].text, "Achtung!\r\nEs läuft bereits eine Instanz");
    EXPECT_EQ(t[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(t[0].defaultButton, 2);
    EXPECT_EQ(t[0].answer, "No");
    EXPECT_EQ(t[1].kind, DialogKind::InputBox);
    EXPECT_EQ(t[1].caption, "Titel");
    EXPECT_EQ(t[1].defaultText, "leer");
    EXPECT_EQ(t[2].kind, DialogKind::OpenFile);
    EXPECT_EQ(t[2].filters.size(), 2u);
    EXPECT_EQ(t[3].kind, DialogKind::SaveFile);
    EXPECT_EQ(t[3].answer, "");
    EXPECT_EQ(t[4].kind, DialogKind::Directory);
    EXPECT_EQ(t[5].kind, DialogKind::Color);
    for (const auto& r : t)
        EXPECT_TRUE(r.expected);
}

TEST(ScriptedUi, UnscriptedDialogsFailTheTestAndAreCancelled)
{
    ScriptedUi ui;
    // Starts as Yes, so the No below can come only from the dialog's fallback answer.
    MsgResult r = MsgResult::Yes;
    EXPECT_NONFATAL_FAILURE(r = ui.msgBox(box("Wirklich löschen?", MsgButtons::YesNo)), "Wirklich löschen?");
    EXPECT_EQ(r, MsgResult::No);
    EXPECT_NONFATAL_FAILURE(r = ui.msgBox(box("Weiter?", MsgButtons::OkCancel)), "nothing is scripted");
    // The fallback depends on the buttons: a Yes/No box has no Cancel, so it answered No, while
    // this one can answer Cancel.
    EXPECT_EQ(r, MsgResult::Cancel);

    std::optional<std::string> typed = "x";
    EXPECT_NONFATAL_FAILURE(typed = ui.inputBox(input("Name:")), "unexpected input box");
    EXPECT_FALSE(typed);

    // A dialog of another kind than the script's next one.
    ui.expectInput("5");
    EXPECT_NONFATAL_FAILURE(ui.message("Fertig"), "the script expects input box");
    // The message box did not use up the waiting input, so "5" is still there for the dialog it
    // was meant for.
    EXPECT_EQ(ui.inputBox(input("Anzahl:")), std::optional<std::string>("5"));

    // A text that does not hold the scripted fragment.
    ui.expectMsgBoxContaining("Kamera", MsgResult::Yes);
    EXPECT_NONFATAL_FAILURE(ui.askYesNo("Teleskop verbinden?"), "containing \"Kamera\"");
    EXPECT_NONFATAL_FAILURE(ui.verify(), "message box containing \"Kamera\""); // still waiting

    // Failed dialogs are recorded too. Index 4 is the "Anzahl:" input, the one dialog here that
    // met its expectation.
    ASSERT_EQ(ui.transcript().size(), 6u);
    EXPECT_FALSE(ui.transcript()[0].expected);
    EXPECT_TRUE(ui.transcript()[4].expected);
}

TEST(ScriptedUi, AnAnswerTheBoxDoesNotOfferFails)
{
    ScriptedUi ui;
    ui.expectMsgBox(MsgResult::Yes);
    MsgResult r = MsgResult::Yes;
    // The expectation matches, but an Ok box has no Yes button; the caller receives Ok, an answer
    // such a box can really give.
    EXPECT_NONFATAL_FAILURE(r = ui.msgBox(box("Fertig", MsgButtons::Ok)), "not a button");
    EXPECT_EQ(r, MsgResult::Ok);
}

TEST(ScriptedUi, UnusedExpectationsFail)
{
    ScriptedUi ui;
    ui.expectMsgBoxContaining("Datei", MsgResult::Ok).expectDirectoryCancel();
    EXPECT_NONFATAL_FAILURE(ui.verify(), "never shown:\n  message box containing \"Datei\"\n  folder dialog");
    // Reporting the leftovers also empties the queue, so a later check would not report them
    // again.
    EXPECT_EQ(ui.pendingExpectations(), 0u);
}

TEST(ScriptedUi, AutoAcknowledgeRecordsPlainBoxesButNotQuestions)
{
    ScriptedUi ui;
    ui.autoAcknowledge(true);
    // Plain message boxes pass by the script, so the first message neither meets nor disturbs this
    // expectation. Questions still need a scripted answer, and the second one fails because the
    // queue is empty by then.
    ui.expectMsgBoxContaining("Teleskop", MsgResult::Yes);
    ui.message("Datei a.fit nicht gefunden!"); // acknowledged, the script waits
    EXPECT_TRUE(ui.askYesNo("Teleskop parken?"));
    ui.message("Fertig");
    EXPECT_NONFATAL_FAILURE(ui.askYesNo("Noch einmal?"), "Noch einmal?");
    // The list holds the text of acknowledged, scripted and failed boxes alike, in the order
    // shown.
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{"Datei a.fit nicht gefunden!", "Teleskop parken?",
                                                       "Fertig", "Noch einmal?"}));
}

TEST(ScriptedUi, WhileOpenRunsTheActionBeforeTheCallerSeesTheAnswer)
{
    ScriptedUi ui;
    int ticks = 0;
    // The action runs inside the message call. The input it adds is therefore queued before that
    // call returns, ready for the next dialog.
    ui.expectMsgBox(MsgResult::Ok).whileOpen([&] {
        ++ticks;
        ui.expectInput("nachgereicht"); // scripting more from inside is allowed
    });
    ui.message("Warte");
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(ui.inputBox(input("?")), std::optional<std::string>("nachgereicht"));
}

} // namespace
} // namespace kov
