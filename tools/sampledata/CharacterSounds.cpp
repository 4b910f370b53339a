/*
 * Handles the paint sounds from two sides: one path adds file names and play kinds to base object
 * records, the other composes the tunes and writes them as WAV files. Only the file names join the
 * two, so a name changed on one side must change on the other. The two paths share no state and
 * can run in either order.
 */
#include "CharacterSounds.h"

#include "FrontEndData.h"
#include "Tones.h"

#include <cstdint>

namespace SampleData
{

namespace
{

// Sounds of this kind play once as transient samples.
constexpr int32_t kOneShot = 1;
// The keys step by two because AddOneShot stores the kind under the key after the name: 17 takes
// 18 as well, so 19 is the next free one.
constexpr uint16_t kHitKeys[] = {17, 19, 21};
constexpr uint16_t kTooManyKeys[] = {50, 52, 54};
constexpr uint16_t kNurseKey = 39;
// Same key as a character's first hit sound, so one record should get only one of the two.
constexpr uint16_t kObjectHitKey = 17;

// The groups of the characters, each with the pitch of its voice.
struct Voice
{
    const char* group;
    int hertz;
};

// A group must be spelled here as it is passed to AddCharacterSounds, or its record names files
// that are not written.
constexpr Voice kVoices[] = {{"tibbet", 660}, {"nuggin", 520}, {"zel", 740},       {"voskel", 440},
                             {"gorbo", 330},  {"grisby", 390}, {"mrsprocket", 580}};

std::string FileName(const std::string& group, const char* what, int number)
{
    return group + "_" + what + std::to_string(number) + ".wav";
}

// A short cry falling from the voice's pitch, each of the three a little lower.
std::vector<Note> HitTune(int hertz, int number)
{
    // For 660 hertz and number 1 this gives 620, then 465 for the second note.
    const int start = hertz - number * 40;
    return {{start, 50, 90}, {start * 3 / 4, 70, 80}};
}

// Three quick complaints rising.
std::vector<Note> TooManyTune(int hertz, int number)
{
    // For 660 hertz and number 1 the notes are 690, 862 (rounded down from 862.5) and 1035.
    const int start = hertz + number * 30;
    return {
        {start, 60, 85}, {0, 20, 0}, {start * 5 / 4, 60, 85}, {0, 20, 0}, {start * 3 / 2, 90, 90}};
}

// Takes no pitch, so the nurse files of all characters hold the same tune.
std::vector<Note> NurseTune()
{
    return {{880, 120, 70}, {1175, 200, 60}};
}

void AddOneShot(BaseObjectRecord& record, uint16_t key, const std::string& file)
{
    record.stringProperties.push_back({key, file});
    record.integerProperties.push_back({static_cast<uint16_t>(key + 1), kOneShot});
}

bool WriteTune(const std::string& root, const std::string& file, const std::vector<Note>& tune)
{
    return WriteBytes(root + "/Sounds/" + file, WavFile(PlayTune(tune)));
}

} // namespace

void AddCharacterSounds(const std::string& group, BaseObjectRecord& record)
{
    for (int number = 0; number < 3; ++number)
    {
        // The key arrays count from 0 but the files from 1, matching the loop in
        // WriteCharacterSounds.
        AddOneShot(record, kHitKeys[number], FileName(group, "hit", number + 1));
        AddOneShot(record, kTooManyKeys[number], FileName(group, "toomany", number + 1));
    }
    AddOneShot(record, kNurseKey, group + "_nurse.wav");
}

void AddObjectHitSound(const std::string& kind, BaseObjectRecord& record)
{
    AddOneShot(record, kObjectHitKey, kind + "_hit.wav");
}

bool WriteCharacterSounds(const std::string& root)
{
    for (const Voice& voice : kVoices)
    {
        for (int number = 1; number <= 3; ++number)
        {
            // The first failure ends the run; files written before it are left in place.
            if (!WriteTune(root, FileName(voice.group, "hit", number),
                           HitTune(voice.hertz, number)) ||
                !WriteTune(root, FileName(voice.group, "toomany", number),
                           TooManyTune(voice.hertz, number)))
            {
                return false;
            }
        }
        if (!WriteTune(root, std::string(voice.group) + "_nurse.wav", NurseTune()))
        {
            return false;
        }
    }
    // These names must equal what AddObjectHitSound builds from "crate" and "wall".
    return WriteTune(root, "crate_hit.wav", {{180, 40, 90}, {120, 60, 80}}) &&
           WriteTune(root, "wall_hit.wav", {{150, 50, 90}, {100, 70, 75}});
}

} // namespace SampleData
