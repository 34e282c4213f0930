-- ardour7-lua gui_session.lua SESSION_DIR
-- A session with one stereo track and Velmora on it, for Ardour's own window to open.
local here = debug.getinfo(1, "S").source:match("^@(.*/)") or "./"
local ardour = dofile(here .. "ardour.lua")
local setup = ardour.tracks
local sessionDir = arg[1]
local stereo = setup.tracks[2]

ardour.start_dummy_engine(setup.period)
assert(create_session(sessionDir, sessionDir:match("([^/]+)/*$"), setup.rate), "no session")
local list = Session:new_audio_track(2, 2, nil, 1, stereo.name, ARDOUR.PresentationInfo.max_order,
                                     ARDOUR.TrackMode.Normal, false)
assert(list:size() == 1, "no track")
local insert = ARDOUR.LuaAPI.new_plugin(Session, stereo.plugin or stereo.uri, ARDOUR.PluginType[setup.format], "")
assert(not insert:isnil(), "Ardour cannot load " .. stereo.uri)
assert(list:front():add_processor_by_index(insert, 0, nil, true) == 0, "cannot insert " .. stereo.uri)
list, insert = nil, nil
assert(Session:save_state("", false, false, false, false, false) == 0, "session not saved")
ardour.close()
print("ok: session created")
