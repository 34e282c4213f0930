-- ardour7-lua bounce_session.lua SESSION_DIR WORK_DIR VELMORA
-- Reopens the session, checks each plug-in came back with its settings, bounces every track
-- before and through its plug-in, and compares the samples with the dry input and with
-- `velmora process` at the block size the bounce ran at. Prints "ok:" or "FAIL:" per check.
local here = debug.getinfo(1, "S").source:match("^@(.*/)") or "./"
local ardour = dofile(here .. "ardour.lua")
local wav, setup = ardour.wav, ardour.tracks
local sessionDir, workDir, velmora = arg[1], arg[2], arg[3]
local name = sessionDir:match("([^/]+)/*$")

local failures = 0
local function check(ok, what)
  print((ok and "ok: " or "FAIL: ") .. what)
  if not ok then failures = failures + 1 end
end

-- Control values travel as 32-bit floats.
local function float32(x) return string.unpack("<f", string.pack("<f", x)) end

local function quote(s) return "'" .. s:gsub("'", "'\\''") .. "'" end

-- The bounced region's files, one a channel.
local function bounced(track, region)
  local channels = {}
  for c = 0, track.channels - 1 do
    channels[c + 1] = wav.read(region:source(c):to_filesource():path()).channels[1]
  end
  return channels
end

local function compare(what, got, want, same)
  for c = 1, #want do
    local differing, worst = wav.compare(got[c], want[c])
    local total = #want[c] // 4
    if same then
      check(#got[c] == #want[c] and differing == 0,
            string.format("%s, channel %d: %d of %d samples differ (largest by %g)", what, c, differing, total, worst))
    else
      check(differing > total // 2,
            string.format("%s, channel %d: %d of %d samples differ", what, c, differing, total))
    end
  end
end

ardour.start_dummy_engine(setup.period)
assert(load_session(sessionDir, name), "session not reopened")

for _, track in ipairs(setup.tracks) do
  local route = Session:route_by_name(track.name)
  assert(not route:isnil(), "no track " .. track.name)
  local insert = ardour.velmora_insert(route)
  local plugin = insert:plugin(0)
  check(plugin:unique_id() == track.uri, track.name .. " holds " .. plugin:unique_id())
  local numbers = ardour.parameters(plugin)
  for label, value in pairs(track.expect) do
    local got = numbers[label] and ARDOUR.LuaAPI.get_processor_param(insert, numbers[label], true)
    check(got == float32(value), string.format("%s: %s is %s after reopening (want %s)", track.name, label, tostring(got), value))
  end
  if track.preset then
    check(plugin:last_preset().label == track.preset,
          string.format("%s: Ardour shows preset '%s'", track.name, plugin:last_preset().label))
  end
  if track.preset and setup.state_in_files then
    -- The preset's own state names it, so the plug-in's state Ardour saved does too.
    local stateDir = sessionDir .. "/plugins/" .. insert:to_stateful():id():to_s()
    local found = io.popen("grep -rlF " .. quote(track.preset) .. " " .. quote(stateDir)):read("a")
    check(found ~= "", track.name .. ": the plug-in's saved state names " .. track.preset)
  end

  local dry = wav.read(string.format("%s/dry-%s.wav", workDir, track.name)).channels
  local wet = string.format("%s/velmora-%s.wav", workDir, track.name)
  local command = {quote(velmora), "process", quote(string.format("%s/dry-%s.wav", workDir, track.name)),
                   quote(wet), "--quiet", "--bits", "float", "--block", tostring(setup.bounce_block)}
  for _, option in ipairs(track.velmora) do command[#command + 1] = quote(option) end
  check(os.execute(table.concat(command, " ")), "velmora process " .. table.concat(track.velmora, " "))
  local reference = wav.read(wet).channels

  local itt = ARDOUR.InterThreadInfo()
  local into = bounced(track, route:to_track():bounce_range(0, setup.frames, itt, insert, false, "into-" .. track.name))
  compare(track.name .. ": the plug-in receives the dry input", into, dry, true)
  -- The plug-in has been running on the engine since the session loaded.
  insert:deactivate()
  insert:activate()
  local out = bounced(track, route:to_track():bounce_range(0, setup.frames, itt, insert, true, "out-" .. track.name))
  compare(track.name .. ": bounce through the plug-in against velmora process", out, reference, true)
  compare(track.name .. ": bounce through the plug-in against the dry input", out, dry, false)

  -- Ardour's bypass switch drives POWER, the plug-in's lv2:enabled port: the plug-in stays
  -- active (without that port Ardour deactivates it) and, once POWER has faded out, passes its
  -- input on exactly (a zero may come out signed, hence values, not bits).
  insert:enable(false)
  check(not insert:enabled() and insert:active(), track.name .. ": Ardour bypasses through POWER, the plug-in runs on")
  local bypassed = bounced(track, route:to_track():bounce_range(0, setup.frames, itt, insert, true, "bypass-" .. track.name))
  for c = 1, #dry do
    local _, worst = wav.compare(bypassed[c]:sub(setup.rate * 4 + 1), dry[c]:sub(setup.rate * 4 + 1))
    check(worst == 0, string.format("%s: bypassed, channel %d passes the input a second on (largest difference %g)",
                                    track.name, c, worst))
  end
  insert:enable(true)
  route, insert, plugin, itt = nil, nil, nil, nil
end

ardour.close()
print(failures == 0 and "PASS" or string.format("FAILED %d checks", failures))
