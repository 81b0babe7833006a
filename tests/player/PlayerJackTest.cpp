// The built player against a real JACK server (the dummy driver), judged by
// what a second client records: pitch, onset, programs, pedal, format
// changes, the saved bank, and a server that is missing or goes away.
#include "PlayerFixture.h"

#include "engine/Program.h"
#include "module/SignalMeasure.h"
#include "presets/ProgramFiles.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <thread>

using namespace quillora::test;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

namespace {

constexpr double kA4 = 440.0;

double decibels(double ratio) {
    return 20.0 * std::log10(ratio);
}

// The player's own line when it follows a new rate or period.
std::string followedLine(int rate, int frames) {
    return "following JACK: " + std::to_string(rate) + " Hz, " + std::to_string(frames) +
           " frames per period";
}

} // namespace

class PlayerJackTest : public PlayerFixture {
protected:
    // A note sounds at its pitch and begins within one period of its frame.
    void expectNoteOnTime(int period) {
        const long long on = playNote(69, 100, 0.6).on;
        const std::vector<float> x = heard(on - period, 1.0);
        const long long onset = firstAbove(x, 1e-4f) - period;
        std::printf("onset %lld frames after the note-on's frame (period %d, %d Hz)\n", onset,
                    period, server_->sampleRate());
        EXPECT_GE(onset, 0) << "sound before the note";
        EXPECT_LT(onset, period);
        const double hz =
            pitch(x, period + frames(0.1), period + frames(0.5), server_->sampleRate());
        EXPECT_NEAR(hz, kA4, kA4 * 0.01);
    }
};

TEST_F(PlayerJackTest, ANoteThroughJackMidiSoundsAtItsPitchWithinOnePeriodOfItsFrame) {
    startServer(48000, 256);
    startPlayer();
    expectNoteOnTime(256);
    // Both outputs carry the note (the pan by key keeps some in each).
    const long long on = playNote(60, 100, 0.3).on;
    EXPECT_GT(rms(recorder_->right(on, on + frames(0.3)), 0, frames(0.3)), 1e-3);
    EXPECT_EQ(stopPlayer(), 0) << player_->errors();
}

TEST_F(PlayerJackTest, AProgramChangeActsAndTheProgramIsSavedOnExit) {
    startServer();
    startPlayer();
    auto noteBrightness = [&] {
        const long long on = playNote(64, 100, 0.5).on;
        return brightness(heard(on, 0.4));
    };
    const double first = noteBrightness();
    sender_->send({0xC0, 1}); // "Bright": hard hammer, treble up, overdrive
    const double bright = noteBrightness();
    sender_->send({0xC0, 2}); // "Mellow": soft hammer, no treble
    const double mellow = noteBrightness();
    std::printf("brightness: program 0 %.4f, program 1 %.4f, program 2 %.4f\n", first, bright,
                mellow);
    EXPECT_GT(bright, 1.25 * first);
    EXPECT_LT(mellow, 0.9 * first);
    EXPECT_EQ(stopPlayer(), 0);
    EXPECT_EQ(readFile(config_ / "quillora" / "program"), "2\n");
}

TEST_F(PlayerJackTest, TheSustainPedalHoldsAReleasedNote) {
    startServer();
    startPlayer();
    auto levelAfterRelease = [&](bool pedal) {
        if (pedal)
            sender_->send({0xB0, 64, 127});
        const long long off = playNote(60, 100, 0.3).off;
        const double level = rms(heard(off + frames(0.3), 0.2), 0, frames(0.2));
        sender_->send({0xB0, 64, 0});
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        return level;
    };
    const double released = levelAfterRelease(false);
    const double held = levelAfterRelease(true);
    std::printf("0.3 s after the note-off: %.1f dBFS with the pedal down, %.1f dBFS without\n",
                decibels(held), decibels(released));
    EXPECT_GT(held, 4.0 * released);
    EXPECT_EQ(stopPlayer(), 0);
}

TEST_F(PlayerJackTest, APeriodChangedLiveIsFollowed) {
    startServer(48000, 256);
    ChildProcess& player = startPlayer();
    ASSERT_EQ(jack_set_buffer_size(sender_->client(), 128), 0);
    EXPECT_TRUE(player.waitForOutput(followedLine(48000, 128), std::chrono::seconds(5)))
        << player.output();
    expectNoteOnTime(128);
    EXPECT_EQ(stopPlayer(), 0);
}

// The dummy driver cannot change the rate of a running server: the server is
// restarted at the new rate, and a player started on it plays in tune there.
TEST_F(PlayerJackTest, ThePlayerPlaysAtTheServersRate) {
    for (int rate : {44100, 96000}) {
        startServer(rate, 512);
        ChildProcess& player = startPlayer();
        EXPECT_THAT(player.output(), HasSubstr("playing at " + std::to_string(rate) + " Hz, 512"));
        expectNoteOnTime(512);
        EXPECT_EQ(stopPlayer(), 0);
    }
}

TEST_F(PlayerJackTest, TheBankIsSavedOnExitAndReadOnTheNextStart) {
    startServer();
    // The factory bank as a first run saves it.
    startPlayer();
    long long on = playNote(60, 100, 0.3).on;
    const double factoryLevel = rms(heard(on, 0.3), 0, frames(0.3));
    ASSERT_EQ(stopPlayer(), 0);
    const auto bankPath = config_ / "quillora" / "bank.vkb";
    auto bank = std::make_unique<std::array<quillora::Program, quillora::kNumPrograms>>();
    ASSERT_EQ(quillora::readBankFile(bankPath, *bank), quillora::FileReadResult::ok);
    EXPECT_STREQ((*bank)[0].name(), "Orvella");

    // A bank given on the command line, with a quiet first program.
    (*bank)[0].setName("Quiet Start");
    (*bank)[0].setValue(12, 0.2f);
    const auto given = dir_ / "given.vkb";
    ASSERT_TRUE(quillora::writeBankFile(given, *bank));
    startPlayer({"--bank", given.string()});
    ASSERT_EQ(stopPlayer(), 0);
    EXPECT_EQ(readFile(bankPath), readFile(given));

    // The next start reads it back: the first program is quiet now.
    startPlayer();
    on = playNote(60, 100, 0.3).on;
    const double savedLevel = rms(heard(on, 0.3), 0, frames(0.3));
    ASSERT_EQ(stopPlayer(), 0);
    std::printf("with the saved bank's Volume 0.2: %.1f dB against the factory program\n",
                decibels(savedLevel / factoryLevel));
    EXPECT_LT(savedLevel, 0.5 * factoryLevel);
    EXPECT_EQ(readFile(bankPath), readFile(given));

    // --program picks another program to start with, and it is remembered.
    startPlayer({"--program", "4"});
    ASSERT_EQ(stopPlayer(), 0);
    EXPECT_EQ(readFile(config_ / "quillora" / "program"), "4\n");
}

TEST_F(PlayerJackTest, ADamagedSavedBankIsReportedSetAsideAndTheFactoryBankIsUsed) {
    startServer();
    startPlayer();
    ASSERT_EQ(stopPlayer(), 0);
    const auto folder = config_ / "quillora";
    const std::string factory = readFile(folder / "bank.vkb");

    const std::string damage = "Quillora Preset Bnak\r\n0.5 0.5\r\n";
    { std::ofstream(folder / "bank.vkb", std::ios::binary) << damage; }
    ChildProcess& player = startPlayer();
    EXPECT_THAT(player.errors(), HasSubstr("cannot be read"));
    EXPECT_THAT(player.errors(),
                HasSubstr("set aside as " + (folder / "bank.vkb.damaged").string()));
    EXPECT_EQ(readFile(folder / "bank.vkb.damaged"), damage);
    ASSERT_EQ(stopPlayer(), 0);
    EXPECT_EQ(readFile(folder / "bank.vkb"), factory);

    // A bank named on the command line that cannot be read ends the player
    // before anything is saved.
    const auto wrong = dir_ / "wrong.vkb";
    { std::ofstream(wrong, std::ios::binary) << damage; }
    ChildProcess refused(playerCommand({"--bank", wrong.string()}, true), playerEnvironment(),
                         dir_ / "refused");
    EXPECT_EQ(refused.wait(std::chrono::seconds(10)), 1);
    EXPECT_THAT(refused.errors(), HasSubstr(wrong.string() + ": "));
    EXPECT_EQ(readFile(folder / "bank.vkb"), factory);

    // A second damaged bank keeps the first one set aside.
    { std::ofstream(folder / "bank.vkb", std::ios::binary) << ""; }
    startPlayer();
    ASSERT_EQ(stopPlayer(), 0);
    EXPECT_EQ(readFile(folder / "bank.vkb.damaged"), damage);
    EXPECT_TRUE(std::filesystem::exists(folder / "bank.vkb.damaged-2"));

    // A right header with a program line the format rejects is damage too:
    // half a bank would silently keep factory programs in its place.
    const std::string shortLine = "Quillora Preset Bank\r\n0.5 0.5\r\n";
    { std::ofstream(folder / "bank.vkb", std::ios::binary) << shortLine; }
    ChildProcess& third = startPlayer();
    EXPECT_THAT(third.errors(), HasSubstr("line 2 is not a bank line"));
    ASSERT_EQ(stopPlayer(), 0);
    EXPECT_EQ(readFile(folder / "bank.vkb.damaged-3"), shortLine);
    EXPECT_EQ(readFile(folder / "bank.vkb"), factory);
}

TEST_F(PlayerJackTest, KilledWhilePlayingThePlayerLeavesTheSavedBankIntact) {
    startServer();
    startPlayer({"--program", "3"});
    ASSERT_EQ(stopPlayer(), 0);
    const auto folder = config_ / "quillora";
    const std::string bank = readFile(folder / "bank.vkb");

    startPlayer();
    sender_->send({0xC0, 1});
    sender_->send({0x90, 60, 100});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    player_->signal(SIGKILL);
    ASSERT_EQ(player_->wait(std::chrono::seconds(5)), 128 + SIGKILL);
    EXPECT_EQ(readFile(folder / "bank.vkb"), bank);
    EXPECT_EQ(readFile(folder / "program"), "3\n");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    EXPECT_THAT(left, UnorderedElementsAre("bank.vkb", "program", "lock"));
}

// A player killed while it saved leaves its temporary, named by its process
// id; the next start removes those of ended processes, never a live writer's.
TEST_F(PlayerJackTest, TheNextStartRemovesTemporariesOfKilledPlayersAndKeepsLiveWritersOnes) {
    ChildProcess ended({"/bin/true"}, {}, dir_ / "ended");
    ASSERT_EQ(ended.wait(std::chrono::seconds(5)), 0);
    const int killed = ended.pid();
    const auto folder = config_ / "quillora";
    std::filesystem::create_directories(folder);
    const auto leftBehind = folder / (".quillora-" + std::to_string(killed) + "-8412.tmp");
    const auto beingWritten = folder / (".quillora-" + std::to_string(getpid()) + "-17.tmp");
    const auto notOurs = folder / ".quillora-notes.tmp";
    for (const auto& file : {leftBehind, beingWritten, notOurs})
        std::ofstream(file) << "Quillora Preset Bank\r\n";

    startServer();
    startPlayer();
    EXPECT_FALSE(std::filesystem::exists(leftBehind));
    EXPECT_TRUE(std::filesystem::exists(beingWritten));
    EXPECT_TRUE(std::filesystem::exists(notOurs));
    EXPECT_EQ(stopPlayer(), 0);
}

// Two players on one saved state: the second says so at once and leaves the
// state to the first, whichever ends last.
TEST_F(PlayerJackTest, ASecondPlayerOnTheSavedStateSaysSoAtStartAndNeverSavesOverIt) {
    startServer();
    ChildProcess& first = startPlayer();
    EXPECT_THAT(first.errors(), Not(HasSubstr("holds the saved state")));
    ChildProcess second(playerCommand({"--no-connect", "--name", clientName_ + "-2"}, false),
                        playerEnvironment(), dir_ / "second");
    ASSERT_TRUE(second.waitForOutput("playing at", std::chrono::seconds(10))) << second.errors();
    const auto folder = config_ / "quillora";
    EXPECT_EQ(second.errors(), "quillora: another quillora (process " +
                                   std::to_string(first.pid()) + ") holds the saved state in " +
                                   folder.string() +
                                   ": this one starts from it but will not save over it\n");

    sender_->send({0xC0, 7}); // reaches the first player only
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(stopPlayer(), 0);
    EXPECT_EQ(readFile(folder / "program"), "7\n");
    const std::string bank = readFile(folder / "bank.vkb");
    second.signal(SIGINT); // ends last, on program 0
    EXPECT_EQ(second.wait(std::chrono::seconds(10)), 0) << second.errors();
    EXPECT_EQ(readFile(folder / "program"), "7\n");
    EXPECT_EQ(readFile(folder / "bank.vkb"), bank);
}

// Told at start and after a change, not only at exit; the saved files stay.
TEST_F(PlayerJackTest, AStateThatCannotBeSavedIsToldAtOnceAndTheSavedFilesAreKept) {
    startServer();
    startPlayer({"--program", "3"});
    ASSERT_EQ(stopPlayer(), 0);
    const auto folder = config_ / "quillora";
    const std::string bank = readFile(folder / "bank.vkb");
    const auto fileInstead = [&] {
        std::filesystem::rename(folder, dir_ / "moved");
        std::ofstream(folder) << "a file where the folder was";
    };
    const auto folderBack = [&] {
        std::filesystem::remove(folder);
        std::filesystem::rename(dir_ / "moved", folder);
    };

    // A file in the folder's place at start.
    fileInstead();
    ChildProcess& blocked = startPlayer();
    EXPECT_THAT(blocked.errors(), HasSubstr("cannot make " + folder.string() +
                                            " (Not a directory): this session will not be saved"));
    EXPECT_EQ(stopPlayer(), 1);
    EXPECT_EQ(readFile(folder), "a file where the folder was");
    folderBack();

    // While playing: told after the next change, and again when it mends.
    ChildProcess& player = startPlayer();
    EXPECT_THAT(player.errors(), Not(HasSubstr("will not be saved")));
    const auto waitForError = [&](const std::string& text) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (player.errors().find(text) == std::string::npos &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return player.errors().find(text) != std::string::npos;
    };
    // No room for the bank: under a file size limit writes fail as on a full
    // disk. Only while it plays (libjack writes files of its own at start),
    // and only the soft limit, which may be raised again.
    const auto limitFiles = [&](const char* size) {
        ChildProcess limit({"/usr/bin/prlimit", "--pid", std::to_string(player.pid()),
                            std::string("--fsize=") + size},
                           {}, dir_ / "prlimit");
        return limit.wait(std::chrono::seconds(5)) == 0;
    };
    ASSERT_TRUE(limitFiles("2048:"));
    sender_->send({0xC0, 5});
    EXPECT_TRUE(waitForError("cannot write " + (folder / "bank.vkb").string() +
                             " (File too large): this session will not be saved; the saved "
                             "state stays as it is"))
        << player.errors();
    ASSERT_TRUE(limitFiles("unlimited:"));
    sender_->send({0xC0, 6});
    EXPECT_TRUE(waitForError("the session can be saved in " + folder.string() + " again"))
        << player.errors();

    fileInstead();
    sender_->send({0xC0, 7});
    EXPECT_TRUE(waitForError("cannot make " + folder.string())) << player.errors();
    EXPECT_EQ(stopPlayer(), 1);
    folderBack();
    EXPECT_EQ(readFile(folder / "bank.vkb"), bank);
    EXPECT_EQ(readFile(folder / "program"), "3\n");
}

// A FIFO would hold the start for ever; a link to /dev/zero would be read
// without end: both are read as the bank is, bounded, and set aside.
TEST_F(PlayerJackTest, ASavedProgramThatCannotBeReadIsSetAsideAndTheDefaultUsed) {
    const auto folder = config_ / "quillora";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(mkfifo((folder / "program").c_str(), 0644), 0);
    startServer();
    ChildProcess& player = startPlayer();
    EXPECT_THAT(player.errors(), HasSubstr("set aside as " + (folder / "program.damaged").string() +
                                           "; program 0 is used"));
    EXPECT_EQ(stopPlayer(), 0);
    ASSERT_TRUE(std::filesystem::is_regular_file(folder / "program")); // else reading it waits
    EXPECT_EQ(readFile(folder / "program"), "0\n");

    std::filesystem::remove(folder / "program");
    std::filesystem::create_symlink("/dev/zero", folder / "program");
    ChildProcess& zero = startPlayer();
    EXPECT_THAT(zero.errors(), HasSubstr("program.damaged-2"));
    EXPECT_EQ(stopPlayer(), 0);
    ASSERT_TRUE(std::filesystem::is_regular_file(folder / "program"));
    EXPECT_EQ(readFile(folder / "program"), "0\n");
}

TEST_F(PlayerJackTest, WithoutAServerThePlayerNamesTheOneItLookedForInOneLineAndStartsNone) {
    // No server: the fixture's player environment names one that never ran.
    std::vector<std::string> argv{QUILLORA_PLAYER, "--module", QUILLORA_MODULE_PATH,
                                  "--no-gui",      "--name",   clientName_};
    const std::string name = "quillora-test-absent-" + std::to_string(getpid());
    ChildProcess player(argv,
                        {"JACK_DEFAULT_SERVER=" + name, "XDG_CONFIG_HOME=" + config_.string()},
                        dir_ / "absent");
    EXPECT_EQ(player.wait(std::chrono::seconds(10)), 1);
    const std::string errors = player.errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_THAT(errors, HasSubstr("no JACK server named \"" + name +
                                  "\" (from JACK_DEFAULT_SERVER) is running"));
    EXPECT_THAT(errors, HasSubstr("jackd -n " + name));
    EXPECT_EQ(openClient(name, "check"), nullptr) << "a server was started";
    EXPECT_FALSE(std::filesystem::exists(config_ / "quillora"));
}

TEST_F(PlayerJackTest, AServerThatGoesAwayIsReportedAndThePlayerEnds) {
    startServer();
    ChildProcess& player = startPlayer();
    sender_->send({0x90, 60, 100});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stopServer();
    const std::optional<int> status = player.wait(std::chrono::seconds(10));
    ASSERT_TRUE(status.has_value()) << "the player kept running";
    EXPECT_EQ(*status, 1) << player.errors();
    EXPECT_THAT(player.errors(), HasSubstr("the JACK server went away"));
    EXPECT_TRUE(std::filesystem::exists(config_ / "quillora" / "bank.vkb"));
}

TEST_F(PlayerJackTest, PhysicalPortsAreConnectedOnStartUnlessTheUserSaysNo) {
    startServer(48000, 256, /*physicalMidi=*/true);
    EXPECT_THAT(startPlayer({}, /*ownConnections=*/false).output(),
                Not(HasSubstr("no MIDI source")));
    jack_client_t* c = recorder_->client();
    EXPECT_THAT(connections(c, port("midi_in")), UnorderedElementsAre(sender_->port()));
    EXPECT_THAT(connections(c, port("out_left")), UnorderedElementsAre("system:playback_1"));
    EXPECT_THAT(connections(c, port("out_right")), UnorderedElementsAre("system:playback_2"));
    ASSERT_EQ(stopPlayer(), 0);

    startPlayer({"--no-connect"}, false);
    EXPECT_TRUE(connections(c, port("midi_in")).empty());
    EXPECT_TRUE(connections(c, port("out_left")).empty());
    ASSERT_EQ(stopPlayer(), 0);

    // One --audio-out takes both channels.
    startPlayer({"--audio-out", recorder_->leftPort()}, false);
    EXPECT_THAT(connections(c, port("out_left")), UnorderedElementsAre(recorder_->leftPort()));
    EXPECT_THAT(connections(c, port("out_right")), UnorderedElementsAre(recorder_->leftPort()));
    ASSERT_EQ(stopPlayer(), 0);

    ChildProcess wrong(playerCommand({"--midi-in", "nobody:nothing"}, false), playerEnvironment(),
                       dir_ / "wrong-port");
    EXPECT_EQ(wrong.wait(std::chrono::seconds(10)), 1);
    EXPECT_THAT(wrong.errors(), HasSubstr("could not take MIDI from nobody:nothing"));
}

// The window's own wording is the window test's.
TEST_F(PlayerJackTest, WithNoMidiSourceConnectedThePlayerSaysSoAndHowToConnectOne) {
    startServer(); // the dummy driver has no MIDI ports
    ChildProcess& player = startPlayer({}, false);
    EXPECT_THAT(player.output(), HasSubstr("no MIDI source is connected, and without a window the "
                                           "computer keyboard cannot play"));
    EXPECT_THAT(
        player.output(),
        HasSubstr("connect it with --midi-in PORT (quillora --list-ports names the ports)"));
    EXPECT_EQ(stopPlayer(), 0);
    startPlayer({"--no-connect"}, false); // the user connects it later
    EXPECT_THAT(player_->output(), Not(HasSubstr("no MIDI source")));
    EXPECT_EQ(stopPlayer(), 0);
}

// The factory program at full Volume: a loud chord goes past full scale.
TEST_F(PlayerJackTest, OutputPastFullScaleIsToldWithItsPeakAndTheVolumeKnobAtMostEveryFewSeconds) {
    startServer();
    ChildProcess& player = startPlayer();
    const std::vector<std::vector<std::uint8_t>> chord{
        {0x90, 48, 127}, {0x90, 52, 127}, {0x90, 55, 127}, {0x90, 60, 127}};
    auto play = [&] {
        const long long on = sender_->sendTogether(chord);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        std::vector<std::vector<std::uint8_t>> offs;
        for (const auto& note : chord)
            offs.push_back({0x80, note[1], 64});
        sender_->sendTogether(offs);
        float loudest = 0.0f;
        for (const std::vector<float>& x :
             {recorder_->left(on, on + frames(0.7)), recorder_->right(on, on + frames(0.7))})
            for (float v : x)
                loudest = std::max(loudest, std::fabs(v));
        return decibels(loudest);
    };
    const double peak = play();
    ASSERT_GT(peak, 0.0) << "the chord did not clip";
    const auto told = [&] {
        const std::string e = player.errors();
        return std::count(e.begin(), e.end(), '\n');
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (told() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string line = player.errors();
    std::printf("recorded peak %+.2f dBFS; the player said: %s", peak, line.c_str());
    EXPECT_THAT(line, HasSubstr("quillora: the output clips (peak +"));
    EXPECT_THAT(line, HasSubstr(" dBFS): turn the Volume knob down from 100.0\n"));
    const std::size_t at = line.find("(peak ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NEAR(std::stod(line.substr(at + 6)), peak, 0.051);

    play(); // within the interval: not told again
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(told(), 1) << player.errors();
    EXPECT_EQ(stopPlayer(), 0);
}

TEST_F(PlayerJackTest, ListPortsNamesTheSourcesAndDestinationsTheOptionsCanName) {
    startServer(48000, 256, /*physicalMidi=*/true);
    ChildProcess list({QUILLORA_PLAYER, "--list-ports", "--name", clientName_}, playerEnvironment(),
                      dir_ / "list");
    EXPECT_EQ(list.wait(std::chrono::seconds(10)), 0) << list.errors();
    const std::string out = list.output();
    EXPECT_THAT(out, HasSubstr("  " + sender_->port() + "  (physical)\n"));
    EXPECT_THAT(out, HasSubstr("  system:playback_1  (physical)\n"));
    EXPECT_THAT(out, HasSubstr("  " + recorder_->leftPort() + "\n"));
}
