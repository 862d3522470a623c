/*
 * Records, in arrival order, every signal a LibVlcPlayer emits as PlayerSignal values, so a test
 * can compare the whole sequence against one built from the helper functions. PlayerSignal's
 * defaulted equality compares kind and value, and PrintTo gives GoogleTest readable names when
 * such a comparison fails. The log's constructor connects each player signal to a lambda that
 * appends to reports. Each connection uses the log's own QObject as its context, so Qt drops the
 * connections when the log is destroyed. A state report also appends its media tag to stateTags,
 * which therefore runs parallel to the State entries in reports.
 */
#pragma once

#include <ostream>
#include <vector>

#include <QObject>

#include "libvlcplayer.h"

namespace tavrel::test {

// One of the player's signals as it came.
struct PlayerSignal {
    // PrintTo indexes kNames by this enum's numeric value, so a new kind needs its name at the
    // same position in that table.
    enum class Kind { Opening, Stopped, State, Time, Position, End, Error };
    Kind kind;
    qint64 value = 0;  // the time, the medium's tag or the state; 0 for the others

    // Kinds that carry no value store 0, so Opening() equals every recorded opening report.
    bool operator==(const PlayerSignal&) const = default;
};

inline PlayerSignal Opening() {
    return {PlayerSignal::Kind::Opening};
}
inline PlayerSignal Stopped() {
    return {PlayerSignal::Kind::Stopped};
}
inline PlayerSignal Playing() {
    // The state is widened to qint64 exactly as the stateChanged handler stores it, so this
    // compares equal to a recorded Playing report.
    return {PlayerSignal::Kind::State, static_cast<qint64>(LibVlcPlayer::State::Playing)};
}
inline PlayerSignal Paused() {
    return {PlayerSignal::Kind::State, static_cast<qint64>(LibVlcPlayer::State::Paused)};
}
inline PlayerSignal Time(qint64 timeMs) {
    return {PlayerSignal::Kind::Time, timeMs};
}
inline PlayerSignal Position(qint64 timeMs) {
    return {PlayerSignal::Kind::Position, timeMs};
}
inline PlayerSignal End(int mediaTag) {
    return {PlayerSignal::Kind::End, mediaTag};
}
inline PlayerSignal Error() {
    return {PlayerSignal::Kind::Error};
}

// GoogleTest finds this through argument-dependent lookup and prints, for example, a time report
// of 1500 as "time(1500)".
inline void PrintTo(const PlayerSignal& report, std::ostream* out) {
    constexpr const char* kNames[] = {"opening",  "stopped", "state", "time",
                                      "position", "end",     "error"};
    *out << kNames[static_cast<int>(report.kind)] << '(' << report.value << ')';
}

// Writes down every signal of a player, in the order they come.
class PlayerSignalLog {
public:
    explicit PlayerSignalLog(LibVlcPlayer& player) {
        using Kind = PlayerSignal::Kind;
        // add captures this, so every handler writes into this log's reports; m_receiver makes the
        // class impossible to copy or move, which keeps that pointer valid.
        const auto add = [this](Kind kind, qint64 value) { reports.push_back({kind, value}); };
        // With m_receiver as the context object, these lambdas are disconnected when the log dies,
        // so a player that outlives it cannot write into freed vectors.
        QObject::connect(&player, &LibVlcPlayer::openingStarted, &m_receiver,
                         [=] { add(Kind::Opening, 0); });
        QObject::connect(&player, &LibVlcPlayer::stopped, &m_receiver,
                         [=] { add(Kind::Stopped, 0); });
        QObject::connect(&player, &LibVlcPlayer::stateChanged, &m_receiver,
                         [=, this](LibVlcPlayer::State state, int mediaTag) {
                             add(Kind::State, static_cast<qint64>(state));
                             // Pushed right after the State entry, so the n-th value of
                             // Values(Kind::State) belongs with stateTags[n].
                             stateTags.push_back(mediaTag);
                         });
        QObject::connect(&player, &LibVlcPlayer::timeChanged, &m_receiver,
                         [=](qint64 timeMs) { add(Kind::Time, timeMs); });
        QObject::connect(&player, &LibVlcPlayer::positionChanged, &m_receiver,
                         [=](qint64 timeMs) { add(Kind::Position, timeMs); });
        QObject::connect(&player, &LibVlcPlayer::endReached, &m_receiver,
                         [=](int mediaTag) { add(Kind::End, mediaTag); });
        QObject::connect(&player, &LibVlcPlayer::errorOccurred, &m_receiver,
                         [=] { add(Kind::Error, 0); });
    }

    // The values of one kind of signal, in order.
    std::vector<qint64> Values(PlayerSignal::Kind kind) const {
        std::vector<qint64> values;
        for (const PlayerSignal& report : reports) {
            if (report.kind == kind) {
                values.push_back(report.value);
            }
        }
        return values;
    }

    std::vector<PlayerSignal> reports;
    // The medium each state report named, in order.
    std::vector<int> stateTags;

private:
    // Exists only as the connections' context; it owns no signals of its own.
    QObject m_receiver;
};

}  // namespace tavrel::test
