// The player's window on a real display (Xvfb in the stage): found by the
// player's process id, driven with XTest, judged by its title and by what
// the recorder hears; and what a start that fails shows on the desktop.
// Skipped without a display.
#include "PlayerFixture.h"

#include "module/SignalMeasure.h"
#include "presets/ProgramFiles.h"
#include "support/PseudoTerminal.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <gmock/gmock.h>

#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

using namespace quillora::test;

namespace {

// Owns one connection to the display named by DISPLAY. `d` is null when it could not be opened,
// which the user of the class must check; the destructor copes with it, as XCloseDisplay does not
// take null.
class Display11 {
public:
    Display11() : d(XOpenDisplay(nullptr)) {}
    ~Display11() {
        if (d != nullptr)
            XCloseDisplay(d);
    }
    Display* d;
};

} // namespace

// An Xvfb of the test's own, on a free number far from the stages' displays
// (its lock file makes it ours); killed on request or at the end, with what a
// killed server leaves behind, its lock and socket, named by its number.
class OwnXServer {
public:
    // Tries up to a hundred numbers from 300 to 399, starting at one taken from the process id:
    // with id 1234 it begins at 334 and wraps from 399 to 300. A number with a lock or socket is
    // passed over. If no server answers, display() stays empty, and the caller has to check that.
    explicit OwnXServer(const std::filesystem::path& logDir) {
        for (int n = 0; n < 100 && display_.empty(); ++n) {
            const std::string number = std::to_string(300 + (getpid() + n) % 100);
            if (std::filesystem::exists("/tmp/.X" + number + "-lock") ||
                std::filesystem::exists("/tmp/.X11-unix/X" + number))
                continue;
            // Ends the server of the try before, if it never answered. This must come before
            // number_ changes, because kill() finds the lock and socket to remove by that number.
            kill();
            number_ = number;
            process_ = std::make_unique<ChildProcess>(
                std::vector<std::string>{"/usr/bin/Xvfb", ":" + number, "-nolisten", "tcp",
                                         "-screen", "0", "900x400x24"},
                std::vector<std::string>{}, logDir / ("xvfb-" + number));
            // A server is ready once a connection succeeds. The wait lasts about five seconds, 100
            // tries 50 ms apart, and ends early if the process exits, as it does when another
            // server took the number after the check above.
            for (int wait = 0; wait < 100 && process_->running() && display_.empty(); ++wait) {
                if (Display* probe = XOpenDisplay((":" + number).c_str())) {
                    XCloseDisplay(probe);
                    display_ = ":" + number;
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            }
        }
    }
    ~OwnXServer() { kill(); }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    const std::string& display() const { return display_; }
    void kill() {
        // Makes a second call harmless: a test may kill the server itself and the destructor then
        // calls this again.
        if (!process_)
            return;
        // SIGKILL leaves the server no chance to tidy up, which is why its files are removed by
        // hand below.
        process_->signal(SIGKILL);
        process_->wait(std::chrono::seconds(5));
        // Only if the lock names ours: another server may hold the number.
        const std::string lock = "/tmp/.X" + number_ + "-lock";
        // An X server writes its process id into its lock, padded with blanks that atoi skips.
        // Text without a number gives 0, which is no child's id, so nothing is removed then.
        if (std::atoi(readFile(lock).c_str()) == process_->pid()) {
            std::filesystem::remove(lock);
            std::filesystem::remove("/tmp/.X11-unix/X" + number_);
        }
        process_.reset();
    }

private:
    std::unique_ptr<ChildProcess> process_;
    std::string number_;
    std::string display_;
};

class PlayerWindowTest : public PlayerFixture {
protected:
    void SetUp() override {
        // The check comes before the fixture's own set-up, and GTEST_SKIP returns from here, so
        // without a display none of that work is started.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
        PlayerFixture::SetUp();
        x_ = std::make_unique<Display11>();
        ASSERT_NE(x_->d, nullptr);
        withWindow_ = true;
    }

    Display* d() const { return x_->d; }

    // The top-level window whose _NET_WM_PID is the player's, once it is mapped.
    Window playerWindow() {
        // Polls for up to ten seconds and answers 0 if no window turns up. Only direct children of
        // the root are looked at, so a window that a window manager has put inside a frame of its
        // own would not be found.
        const Atom pidAtom = XInternAtom(d(), "_NET_WM_PID", False);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            XQueryTree(d(), DefaultRootWindow(d()), &root, &parent, &children, &count);
            Window found = 0;
            for (unsigned i = 0; i < count && found == 0; ++i) {
                Atom type = 0;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* data = nullptr;
                // Xlib hands out 32-bit properties as an array of long, even where long has 64
                // bits, hence the cast. The item count is tested first, because a window without
                // the property has no value to read.
                if (XGetWindowProperty(d(), children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                       &format, &items, &after, &data) == Success &&
                    items == 1 && *reinterpret_cast<long*>(data) == player_->pid()) {
                    XWindowAttributes a;
                    // A window that exists but is not yet shown is passed over and looked for
                    // again in the next round; focus and pointer input need it on the screen.
                    if (XGetWindowAttributes(d(), children[i], &a) && a.map_state == IsViewable)
                        found = children[i];
                }
                // Freed for each window, whether or not it matched, since the property call
                // allocates its answer.
                if (data != nullptr)
                    XFree(data);
            }
            if (children != nullptr)
                XFree(children);
            if (found != 0)
                return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }

    // Children of `w`, once it has any (the editor makes its own at its pace).
    unsigned childCount(Window w) {
        // Stops at the first count above zero, so it tells how many children there were at that
        // moment. After five seconds without one the answer is 0.
        unsigned count = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (count == 0 && std::chrono::steady_clock::now() < end) {
            Window root = 0, parent = 0, *children = nullptr;
            XQueryTree(d(), w, &root, &parent, &children, &count);
            if (children != nullptr)
                XFree(children);
            if (count == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        return count;
    }

    // Asks for up to 256 units of four bytes, so 1024 bytes of title. A window without the
    // property, or with one of another type, gives an empty string, which lets callers simply ask
    // again.
    std::string title(Window w) {
        const Atom name = XInternAtom(d(), "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(d(), "UTF8_STRING", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::string text;
        if (XGetWindowProperty(d(), w, name, 0, 256, False, utf8, &type, &format, &items, &after,
                               &data) == Success &&
            data != nullptr)
            text.assign(reinterpret_cast<char*>(data), items);
        if (data != nullptr)
            XFree(data);
        return text;
    }

    // Waits until the title reads `expected`; answers the last title seen.
    std::string waitForTitle(Window w, const std::string& expected) {
        std::string seen;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The title is read before the clock is checked, so there is at least one reading and the
        // last one is kept. A failed comparison then prints what the window really showed.
        while ((seen = title(w)) != expected && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return seen;
    }

    // XTest acts like the real keyboard: the event goes to whichever window has the focus, not to
    // one named here. XSync makes the server take it before the caller goes on, so the pauses in
    // the tests measure from the right moment.
    void key(KeySym sym, bool down) {
        XTestFakeKeyEvent(d(), XKeysymToKeycode(d(), sym), down ? True : False, CurrentTime);
        XSync(d(), False);
    }

    // Gives the window the focus and holds Z for `held`; the frame it began at.
    long long strikeZ(Window w, std::chrono::milliseconds held) {
        XSetInputFocus(d(), w, RevertToPointerRoot, CurrentTime);
        XSync(d(), False);
        // The player is another process and learns of its focus by an event; a key struck at once
        // could arrive before it has handled that.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Taken before the key goes down, so the sound starts somewhat after this frame and
        // callers search for its onset.
        const long long from = sender_->now();
        key(XK_z, true);
        std::this_thread::sleep_for(held);
        key(XK_z, false);
        return from;
    }

    // As a window manager does when the user closes the window.
    void closeWindow(Window w) {
        // This only asks: the message names WM_DELETE_WINDOW and the player has to close and end
        // by itself. Destroying the window from here would test something else, as a later test
        // does. Format 32 is what makes the data be read as the longs filled in below.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d(), "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(d(), "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d(), w, False, NoEventMask, &e);
        XSync(d(), False);
    }

    // The player as the desktop's menu starts it, with no JACK server to find
    // and only `dialogPrograms` on its search path: stand-ins that write their
    // arguments, one a line, to <name>.args beside them.
    void startFailing(const std::vector<std::string>& dialogPrograms,
                      const std::vector<std::string>& args = {},
                      std::vector<std::string> environment = {},
                      const std::filesystem::path& errorsTo = {}) {
        const std::filesystem::path bin = dir_ / "bin";
        std::filesystem::remove_all(bin);
        std::filesystem::create_directories(bin);
        for (const std::string& name : dialogPrograms) {
            const std::filesystem::path program = bin / name;
            // The stream is a temporary and closes at the end of the statement, so the script is
            // complete on disk before the player can run it. It names /bin/sh in full because the
            // search path holds nothing but this folder.
            std::ofstream(program)
                << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >\""
                << program.string() << ".args\"\n";
            std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        }
        // The search path is replaced, not extended, so a zenity or kdialog installed on the
        // machine cannot be picked up. The caller's own settings, such as an empty DISPLAY, go in
        // ahead of these.
        environment.insert(environment.end(),
                           {"PATH=" + bin.string(), "JACK_DEFAULT_SERVER=" + absentServer_,
                            "XDG_CONFIG_HOME=" + config_.string()});
        std::vector<std::string> argv{QUILLORA_PLAYER, "--module", QUILLORA_MODULE_PATH, "--name",
                                      clientName_};
        argv.insert(argv.end(), args.begin(), args.end());
        // The counter gives each start its own log name, so a test with several cases does not mix
        // their output.
        player_ = std::make_unique<ChildProcess>(argv, environment,
                                                 dir_ / ("failing-" + std::to_string(++runs_)),
                                                 "/dev/null", errorsTo);
    }
    std::optional<std::string> dialogArguments(const std::string& program) const {
        const std::filesystem::path args = dir_ / "bin" / (program + ".args");
        // No file means the program was never run. A run without arguments would still leave an
        // empty file, because the shell creates it for the redirection, so the two cases can be
        // told apart.
        if (!std::filesystem::exists(args))
            return std::nullopt;
        return readFile(args);
    }
    // The player's one line when it finds no server.
    std::string noServerLine() const {
        // Compared as a whole and without a line end: callers add "\n", or "\r\n" when it was read
        // from a terminal.
        return "quillora: no JACK server named \"" + absentServer_ +
               "\" (from JACK_DEFAULT_SERVER) is running: start it (jackd -n " + absentServer_ +
               " from the jackd2 package), or unset JACK_DEFAULT_SERVER to use the default server";
    }

    // Pixels of `w` as bright as text, once it has drawn any.
    int brightPixels(Window w) {
        XWindowAttributes a;
        XGetWindowAttributes(d(), w, &a);
        int count = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Repeats until a picture holds at least one bright pixel, since a window can be on the
        // screen before its text is drawn. A picture that could not be had counts as nothing drawn
        // and is tried again; after five seconds the answer is 0.
        while (count == 0 && std::chrono::steady_clock::now() < end) {
            XImage* image = XGetImage(d(), w, 0, 0, static_cast<unsigned>(a.width),
                                      static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
            for (int y = 0; image != nullptr && y < a.height; ++y)
                for (int x = 0; x < a.width; ++x)
                    count += (XGetPixel(image, x, y) & 0xFFFFFF) > 0xC0C0C0 ? 1 : 0;
            if (image != nullptr)
                XDestroyImage(image);
            if (count == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return count;
    }

    std::unique_ptr<Display11> x_;
    // The process id makes it a name that no running server is likely to have, so the start fails
    // for the reason wanted.
    std::string absentServer_ = "quillora-test-absent-" + std::to_string(getpid());
};

TEST_F(PlayerWindowTest, TheWindowIsTitledWithTheProgramTheKeyboardPlaysAndClosingEndsThePlayer) {
    startServer();
    startPlayer();
    const Window w = playerWindow();
    ASSERT_NE(w, 0u) << "no window of the player's";
    EXPECT_EQ(waitForTitle(w, "Orvella \xE2\x80\x94 Quillora"), "Orvella \xE2\x80\x94 Quillora");

    // A program change from MIDI shows in the title.
    sender_->send({0xC0, 2});
    EXPECT_EQ(waitForTitle(w, "Mellow \xE2\x80\x94 Quillora"), "Mellow \xE2\x80\x94 Quillora");

    // Z is the lowest C of the keyboard's two octaves, C3 at the start.
    const long long from = strikeZ(w, std::chrono::milliseconds(600));
    const std::vector<float> x = heard(from, 0.6);
    const long long onset = firstAbove(x, 1e-4f);
    ASSERT_GE(onset, 0) << "the key played nothing";
    // Measured from 0.1 s to 0.45 s after the onset: past the attack, and before the key goes up
    // at 0.6 s. Note 48 is 21 semitones below A at 440 Hz, and 440 / 2^(21/12) = 130.81.
    const double hz = pitch(x, static_cast<size_t>(onset + frames(0.1)),
                            static_cast<size_t>(onset + frames(0.45)), server_->sampleRate());
    EXPECT_NEAR(hz, 130.81, 130.81 * 0.01);

    closeWindow(w);
    std::optional<int> status = player_->wait(std::chrono::seconds(10));
    ASSERT_TRUE(status.has_value()) << "closing the window did not end the player";
    EXPECT_EQ(*status, 0) << player_->errors();
    // Read only after the player has ended, as the number is saved on the way out. It is the
    // number from the program change, counted from 0.
    EXPECT_EQ(readFile(config_ / "quillora" / "program"), "2\n");
}

TEST_F(PlayerWindowTest, WithNoMidiSourceConnectedTheComputerKeyboardIsOfferedAndHowToConnect) {
    startServer(); // the dummy driver has no MIDI ports
    ChildProcess& player = startPlayer({}, false);
    EXPECT_THAT(player.output(),
                ::testing::HasSubstr("no MIDI source is connected: the computer keyboard plays "
                                     "while the window has the focus (the keys are in --help); to "
                                     "play from a MIDI keyboard, connect it with --midi-in PORT "
                                     "(quillora --list-ports names the ports)"));
    EXPECT_EQ(stopPlayer(), 0);
}

// As the editor draws the name: each byte that is not UTF-8 is U+FFFD.
TEST_F(PlayerWindowTest, AProgramNameThatIsNotUtf8IsTitledAsTheEditorShowsIt) {
    startServer();
    // On the heap because a whole bank of programs is a large object for the stack.
    auto bank = std::make_unique<std::array<quillora::Program, quillora::kNumPrograms>>();
    (*bank)[0].setName("Caf\xe9 \xc3"
                       "Keys");
    const auto given = dir_ / "latin.vkb";
    ASSERT_TRUE(quillora::writeBankFile(given, *bank));
    startPlayer({"--bank", given.string()});
    const Window w = playerWindow();
    ASSERT_NE(w, 0u) << "no window of the player's";
    // 0xE9 would open a three-byte sequence but a space follows, and 0xC3 a two-byte one but 'K'
    // follows. Each becomes EF BF BD, the UTF-8 form of U+FFFD, while the space and the 'K' after
    // them must survive.
    const std::string expected = "Caf\xef\xbf\xbd \xef\xbf\xbdKeys \xE2\x80\x94 Quillora";
    EXPECT_EQ(waitForTitle(w, expected), expected);
    EXPECT_EQ(stopPlayer(), 0);
}

// What `xdotool windowclose` does: the window is destroyed under the player.
TEST_F(PlayerWindowTest, AWindowDestroyedByAnotherProgramEndsThePlayerWithOneLineAfterSaving) {
    startServer();
    startPlayer();
    const Window w = playerWindow();
    ASSERT_NE(w, 0u) << "no window of the player's";
    sender_->send({0xC0, 2});
    // Seeing the new title proves that the player has handled the program change. Without this
    // wait the window might go first, and the saved number checked at the end would depend on
    // timing.
    EXPECT_EQ(waitForTitle(w, "Mellow \xE2\x80\x94 Quillora"), "Mellow \xE2\x80\x94 Quillora");
    XDestroyWindow(d(), w);
    XSync(d(), False);
    std::optional<int> status = player_->wait(std::chrono::seconds(10));
    ASSERT_TRUE(status.has_value()) << "the player kept running";
    // Unlike a close by the user, which ends with 0, this counts as a failure even though the
    // state was saved.
    EXPECT_EQ(*status, 1);
    // The whole error output is compared, so an extra message, such as the one Xlib prints by
    // default for an error, would fail the test.
    EXPECT_EQ(player_->errors(),
              "quillora: another program destroyed the window; the session was saved; ending\n");
    EXPECT_EQ(readFile(config_ / "quillora" / "program"), "2\n");
}

// The player's display of its own, killed while it plays.
TEST_F(PlayerWindowTest, AnXServerThatGoesAwayEndsThePlayerWithOneLineAfterSaving) {
    // The test's own connection stays on the display it was given, so killing this server hits the
    // player and not the test.
    OwnXServer x(dir_);
    ASSERT_FALSE(x.display().empty()) << "no Xvfb of the test's own";
    const std::string display = x.display();
    startServer();
    std::vector<std::string> environment = playerEnvironment();
    environment.push_back("DISPLAY=" + display);
    player_ = std::make_unique<ChildProcess>(playerCommand({}, true), environment, dir_ / "player");
    ASSERT_TRUE(player_->waitForOutput("playing at", std::chrono::seconds(10)))
        << player_->errors();
    sender_->send({0xC0, 3});
    // The window is on the other display, where this fixture cannot read its title, so a fixed
    // pause stands in for the wait on the title used elsewhere.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x.kill();
    std::optional<int> status = player_->wait(std::chrono::seconds(10));
    ASSERT_TRUE(status.has_value()) << "the player kept running";
    EXPECT_EQ(*status, 1);
    EXPECT_EQ(player_->errors(),
              "quillora: the X display " + display + " went away; the session was saved; ending\n");
    EXPECT_EQ(readFile(config_ / "quillora" / "program"), "3\n");
}

TEST_F(PlayerWindowTest, TheEditorFillsTheWindowAndItsVolumeKnobTurnedWithXTestChangesTheSound) {
    startServer();
    startPlayer();
    const Window w = playerWindow();
    ASSERT_NE(w, 0u) << "no window of the player's";
    XWindowAttributes a;
    XGetWindowAttributes(d(), w, &a);
    EXPECT_EQ(a.width, 856);
    EXPECT_EQ(a.height, 328);
    EXPECT_EQ(childCount(w), 1u) << "the editor is the window's one child";

    // Plays the same note at the same velocity and measures the same 0.3 s each time, so the two
    // levels differ only by what was changed between them.
    auto noteLevel = [&] {
        const long long on = playNote(60, 100, 0.3).on;
        return rms(heard(on, 0.3), 0, static_cast<size_t>(frames(0.3)));
    };
    const double before = noteLevel();

    // The Volume knob's centre; a linear drag downwards turns it down.
    int x = 0, y = 0;
    Window child = 0;
    // XTest moves the pointer in screen coordinates, so the point inside the window is first
    // translated to the root's. Where the window was placed then does not matter.
    XTranslateCoordinates(d(), w, DefaultRootWindow(d()), 760, 232, &x, &y, &child);
    auto moveTo = [&](int px, int py) {
        XTestFakeMotionEvent(d(), DefaultScreen(d()), px, py, CurrentTime);
        XSync(d(), False);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    };
    moveTo(x, y);
    XTestFakeButtonEvent(d(), 1, True, CurrentTime);
    XSync(d(), False);
    // Ten steps of 12 pixels with a pause after each, so the editor sees a drag in progress and
    // not one jump of 120.
    for (int step = 1; step <= 10; ++step)
        moveTo(x, y + 12 * step);
    XTestFakeButtonEvent(d(), 1, False, CurrentTime);
    XSync(d(), False);
    // Gives the new volume time to reach the sound before the second note is measured.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const double after = noteLevel();
    std::printf("Volume knob dragged 120 px down: the note %.1f dB against before\n",
                20.0 * std::log10(after / before));
    // A factor of 0.7 is about 3.1 dB, well beyond what two plays of the same note should differ
    // by.
    EXPECT_LT(after, 0.7 * before);

    // Keys still reach the player's window with the pointer over the editor.
    const long long from = strikeZ(w, std::chrono::milliseconds(300));
    // The volume is still turned down here, so the threshold is a tenth of the one used for Z in
    // the title test.
    EXPECT_GE(firstAbove(heard(from, 0.3), 1e-5f), 0) << "the key played nothing";

    // The turned knob is part of the program the player saves.
    closeWindow(w);
    // Comparing the optional itself covers both mistakes: a player still running after ten seconds
    // gives an empty value, which is not equal to 0.
    ASSERT_EQ(player_->wait(std::chrono::seconds(10)), 0) << player_->errors();
    auto bank = std::make_unique<std::array<quillora::Program, quillora::kNumPrograms>>();
    ASSERT_EQ(quillora::readBankFile(config_ / "quillora" / "bank.vkb", *bank),
              quillora::FileReadResult::ok);
    EXPECT_LT((*bank)[0].value(12), 0.9f);
}

// Started from the desktop's menu, the player's standard error reaches no one:
// a start that fails shows the same line through the dialog program the
// plug-in's file commands use, zenity before kdialog.
TEST_F(PlayerWindowTest, AFailedStartWithoutATerminalShowsItsLineInTheDesktopsDialogProgram) {
    const std::string line = noServerLine();
    struct Case {
        std::vector<std::string> installed;
        std::string used, arguments;
    } cases[] = {
        {{"zenity", "kdialog"},
         "zenity",
         "--title=Error\n--error\n--no-markup\n--text=" + line + "\n"},
        {{"kdialog"}, "kdialog", "--title\nError\n--error\n" + line + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        startFailing(c.installed);
        EXPECT_EQ(player_->wait(std::chrono::seconds(10)), 1);
        EXPECT_EQ(player_->errors(), line + "\n");
        // Read as soon as the player has ended, so the player must not end before the dialog
        // program has written its arguments.
        EXPECT_EQ(dialogArguments(c.used), c.arguments);
        // With both installed only zenity may run, and with kdialog alone it has to.
        EXPECT_EQ(dialogArguments("kdialog").has_value(), c.used == "kdialog");
    }
}

// Where the line can be read or no window was asked for, no dialog.
TEST_F(PlayerWindowTest, AFailedStartShowsNoDialogOnATerminalWithoutADisplayOrWithoutAWindow) {
    // Declared outside the loop because the terminal must stay open until the output of the case
    // that uses it has been read.
    const PseudoTerminal pty;
    ASSERT_TRUE(pty.opened());
    const int terminal = pty.master();
    const std::string& terminalPath = pty.path();
    struct Case {
        const char* what;
        std::vector<std::string> args, environment;
        std::filesystem::path errorsTo;
    } cases[] = {
        {"a terminal", {}, {}, terminalPath},
        {"no display", {}, {"DISPLAY="}, {}},
        {"--no-gui", {"--no-gui"}, {}, {}},
        {"--list-ports", {"--list-ports"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startFailing({"zenity"}, c.args, c.environment, c.errorsTo);
        EXPECT_EQ(player_->wait(std::chrono::seconds(10)), 1);
        EXPECT_EQ(dialogArguments("zenity"), std::nullopt);
        // An empty path means the errors went to the run's own log. In the terminal case they went
        // to the pseudo-terminal and have to be read from its master side.
        if (c.errorsTo.empty()) {
            EXPECT_EQ(player_->errors(), noServerLine() + "\n");
        } else {
            char buffer[1024];
            const ssize_t n = read(terminal, buffer, sizeof(buffer));
            // A failed or empty read becomes an empty string, so the comparison fails without a
            // negative length being used. The terminal turns the player's "\n" into "\r\n".
            EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0),
                      noServerLine() + "\r\n");
        }
    }
}

// With neither zenity nor kdialog: a window of the player's own holds the line
// until the user closes it, whichever way.
TEST_F(PlayerWindowTest, AFailedStartWithNoDialogProgramIsShownInAWindowOfItsOwnUntilClosed) {
    // Three ways to close it: a click inside the window, the Escape key, and the window manager's
    // request. Each gets a fresh start of the player, since the one before has ended.
    const std::function<void(Window)> closings[] = {
        [this](Window w) {
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates(d(), w, DefaultRootWindow(d()), 20, 20, &x, &y, &child);
            XTestFakeMotionEvent(d(), DefaultScreen(d()), x, y, CurrentTime);
            XTestFakeButtonEvent(d(), 1, True, CurrentTime);
            XTestFakeButtonEvent(d(), 1, False, CurrentTime);
            XSync(d(), False);
        },
        [this](Window w) {
            // The key goes to the window with the focus, and without a window manager nothing else
            // would give it to this one.
            XSetInputFocus(d(), w, RevertToPointerRoot, CurrentTime);
            key(XK_Escape, true);
            key(XK_Escape, false);
        },
        [this](Window w) { closeWindow(w); },
    };
    for (const auto& close : closings) {
        startFailing({});
        const Window w = playerWindow();
        ASSERT_NE(w, 0u) << "no window of the player's: " << player_->errors();
        EXPECT_EQ(title(w), "Quillora");
        EXPECT_GT(brightPixels(w), 100) << "no text in the window";
        // Checked before the closing, so that a window which vanishes by itself is not taken for
        // one the user closed.
        EXPECT_TRUE(player_->running()) << "the window went before it was closed";
        close(w);
        // The status stays 1 whichever way the window was closed: closing it acknowledges the
        // failed start and does not turn it into a success.
        EXPECT_EQ(player_->wait(std::chrono::seconds(10)), 1) << "closing did not end the player";
        EXPECT_EQ(player_->errors(), noServerLine() + "\n");
    }
}
