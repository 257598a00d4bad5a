// The kit's published reverb presets, in the kit's order: OFF = 0, GENERIC = 1 up to
// PSYCHOTIC = 26.
#pragma once

#include "Platform/AudioKit/AudioKitTypes.h"

namespace AudioKit
{

enum ReverbPreset : int
{
    kReverbPresetOff = 0,
    kReverbPresetGeneric = 1,
    kReverbPresetPaddedCell = 2,
    kReverbPresetRoom = 3,
    kReverbPresetBathroom = 4,
    kReverbPresetLivingRoom = 5,
    kReverbPresetStoneRoom = 6,
    kReverbPresetAuditorium = 7,
    kReverbPresetConcertHall = 8,
    kReverbPresetCave = 9,
    kReverbPresetArena = 10,
    kReverbPresetHangar = 11,
    kReverbPresetCarpettedHallway = 12,
    kReverbPresetHallway = 13,
    kReverbPresetStoneCorridor = 14,
    kReverbPresetAlley = 15,
    kReverbPresetForest = 16,
    kReverbPresetCity = 17,
    kReverbPresetMountains = 18,
    kReverbPresetQuarry = 19,
    kReverbPresetPlain = 20,
    kReverbPresetParkingLot = 21,
    kReverbPresetSewerPipe = 22,
    kReverbPresetUnderwater = 23,
    kReverbPresetDrugged = 24,
    kReverbPresetDizzy = 25,
    kReverbPresetPsychotic = 26,
    kReverbPresetCount = 27,
};

// The record of a preset 0 to 26; OFF for any other index.
const ReverbProperties& GetReverbPreset(int index);

} // namespace AudioKit
