-- ardour7-lua create_session.lua SESSION_DIR WORK_DIR
-- Scans for both plug-ins, makes a session with a mono and a stereo track, inserts the plug-ins,
-- applies a factory preset on one and controls on the other, saves and closes. Then, since
-- Ardour's Lua has no audio import without the editor, it writes the dry input into the
-- session's audio folder and a region of it onto each track's playlist in the session file.
local here = debug.getinfo(1, "S").source:match("^@(.*/)") or "./"
local ardour = dofile(here .. "ardour.lua")
local wav, setup = ardour.wav, ardour.tracks
local sessionDir, workDir = arg[1], arg[2]
local name = sessionDir:match("([^/]+)/*$")

-- Tones over pulsing noise, different on each side, with a stretch of digital silence that
-- the unit treats block by block.
local function dry(channel)
  local samples, seed = {}, 12345 + channel
  local pauseStart, pauseEnd = setup.frames * 5 // 8, setup.frames * 3 // 4
  for i = 0, setup.frames - 1 do
    local t = i / setup.rate
    seed = (seed * 1103515245 + 12345) % 2147483648
    local noise = (seed / 1073741824 - 1) * ((i // 12000) % 2 == 0 and 0.25 or 0.02)
    local tone = 0.4 * math.sin(2 * math.pi * (110 * channel) * t) + 0.2 * math.sin(2 * math.pi * 1870 * t)
    local silent = i >= pauseStart and i < pauseEnd
    samples[#samples + 1] = silent and 0 or (tone + noise) * math.min(1, i / 4800)
  end
  return samples
end

ardour.start_dummy_engine(setup.period)
assert(create_session(sessionDir, name, setup.rate), "no session")
assert(Session:get_block_size() == setup.period, "period " .. Session:get_block_size())

-- Before a session exists Ardour 7.3 crashes on this call.
local found = {}
for info in ARDOUR.LuaAPI.list_plugins():iter() do
  local presets = {}
  for preset in info:get_presets():iter() do presets[preset.label] = true end
  found[info.unique_id] = presets
end
for _, track in ipairs(setup.tracks) do
  assert(found[track.uri], "not found by Ardour: " .. track.uri)
  -- Ardour lists a VST3 plug-in's factory presets only once it is loaded.
  assert(not track.preset or setup.format ~= "LV2" or found[track.uri][track.preset],
         track.uri .. " has no preset " .. tostring(track.preset))
  print("ok: Ardour finds " .. track.uri)
end

local audioDir = sessionDir .. "/interchange/" .. name .. "/audiofiles/"
local sources = {}
for _, track in ipairs(setup.tracks) do
  local list = Session:new_audio_track(track.channels, track.channels, nil, 1, track.name,
                                       ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false)
  assert(list:size() == 1, "no track " .. track.name)
  local route = list:front()
  local insert = ARDOUR.LuaAPI.new_plugin(Session, track.plugin or track.uri, ARDOUR.PluginType[setup.format], "")
  assert(not insert:isnil(), "Ardour cannot load " .. track.uri)
  assert(route:add_processor_by_index(insert, 0, nil, true) == 0, "cannot insert " .. track.uri)
  local plugin = insert:to_insert():plugin(0)
  if track.preset then
    local preset = plugin:preset_by_label(track.preset)
    assert(preset and preset.valid, "no preset " .. track.preset)
    assert(plugin:load_preset(preset), "preset not applied: " .. track.preset)
  end
  local numbers = ardour.parameters(plugin)
  for label, value in pairs(track.set or {}) do
    assert(numbers[label], "no control " .. label)
    assert(ARDOUR.LuaAPI.set_processor_param(insert, numbers[label], value), "cannot set " .. label)
  end

  -- Ardour keeps one mono file per channel; velmora reads the same samples interleaved.
  local channels = {}
  for c = 1, track.channels do
    channels[c] = dry(c)
    local file = string.format("dry-%s-%d.wav", track.name, c)
    wav.write(audioDir .. file, setup.rate, {channels[c]})
    sources[track.name] = sources[track.name] or {}
    table.insert(sources[track.name], file)
  end
  wav.write(string.format("%s/dry-%s.wav", workDir, track.name), setup.rate, channels)
  list, route, insert, plugin = nil, nil, nil, nil
end

assert(Session:save_state("", false, false, false, false, false) == 0, "session not saved")
ardour.close()

-- Ardour's time in the session file counts superclock ticks, 282240000 a second.
local ticks = setup.frames * (282240000 // setup.rate)
local file = sessionDir .. "/" .. name .. ".ardour"
local xml = assert(io.open(file)):read("a")
local nextId = tonumber(xml:match('<Session [^>]*id%-counter="(%d+)"'))
local function newId() nextId = nextId + 1; return nextId end
local sourceXml = {}
for _, track in ipairs(setup.tracks) do
  local ids = {}
  for c, path in ipairs(sources[track.name]) do
    ids[c] = newId()
    sourceXml[#sourceXml + 1] = string.format(
      '    <Source name="%s" type="audio" flags="" id="%d" captured-for="%s" channel="0" origin="" gain="1"/>\n',
      path, ids[c], track.name)
  end
  local refs = {}
  for c, id in ipairs(ids) do
    refs[#refs + 1] = string.format('source-%d="%d" master-source-%d="%d"', c - 1, id, c - 1, id)
  end
  -- No fades and no envelope, so the track plays the file's samples as they are.
  local region = string.format(
    '<Region name="dry-%s" muted="0" opaque="1" locked="0" whole-file="0" start="a0" length="a%d@a0" ' ..
    'sync-position="a0" layering-index="0" envelope-active="0" fade-in-active="0" fade-out-active="0" ' ..
    'scale-amplitude="1" id="%d" type="audio" %s channels="%d"/>',
    track.name, ticks, newId(), table.concat(refs, " "), track.channels)
  local count
  xml, count = xml:gsub('(<Playlist [^>]-name="' .. track.name .. '"[^>]-)/>', "%1>\n      " .. region .. "\n    </Playlist>")
  assert(count == 1, "no playlist for " .. track.name)
end
local count
xml, count = xml:gsub("<Sources/>", "<Sources>\n" .. table.concat(sourceXml) .. "  </Sources>")
assert(count == 1, "no Sources in the session file")
xml = xml:gsub('(<Session [^>]*id%-counter=")%d+', "%1" .. (nextId + 1))
local out = assert(io.open(file, "w"))
out:write(xml)
out:close()
print("ok: session created")
