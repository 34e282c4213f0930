-- The Ardour check's tracks for the VST3 plug-in: one module for mono and stereo tracks (Ardour
-- sets its bus arrangement from the track), a factory preset on one and values on the other.
-- Ardour keeps VST3 state as a chunk inside the session file.
local setup = dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "tracks.lua")
local id = "85327FCF232049839E8EFD80091B4C89"  -- the class ID, as Ardour names the plug-in
setup.format = "VST3"
setup.state_in_files = false
for _, track in ipairs(setup.tracks) do
  track.uri = id
  track.plugin = "Velmora"
end
setup.tracks[2].set = {LEVEL = -3.5, ["LEVEL IN"] = 6, ["HIGH FREQ"] = 3, CARTRIDGE = 1}
setup.tracks[2].expect = {LEVEL = -3.5, ["LEVEL IN"] = 6, ["HIGH FREQ"] = 3, CARTRIDGE = 1}
setup.tracks[2].velmora = {"--set", "LEVEL=-3.5", "--set", "LEVEL IN=6", "--set", "HIGH FREQ=13 kHz",
                           "--set", "CARTRIDGE=STRESSOR"}
return setup
