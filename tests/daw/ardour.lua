-- Shared steps of the Ardour scripts: the Dummy engine, finding a plug-in's controls by name,
-- and letting go of every reference before a session closes.
local here = debug.getinfo(1, "S").source:match("^@(.*/)") or "./"
local ardour = {
  wav = dofile(here .. "wav.lua"),
  -- The LV2 plug-ins' tracks, or another format's set named by VELMORA_ARDOUR_TRACKS.
  tracks = dofile(here .. (os.getenv("VELMORA_ARDOUR_TRACKS") or "tracks.lua")),
}

-- The Dummy backend is hidden from hosts unless asked for; its period is the block size the
-- tracks run at.
function ardour.start_dummy_engine(period)
  ARDOUR.config():set_hide_dummy_backend(false)
  local backend = AudioEngine:set_backend("None (Dummy)", "", "")
  assert(backend and not backend:isnil(), "no Dummy backend")
  assert(backend:set_buffer_size(period) == 0, "Dummy backend refuses period " .. period)
end

-- The plug-in's parameter numbers by their names.
function ardour.parameters(plugin)
  local byName = {}
  for n = 0, plugin:parameter_count() - 1 do
    local port, ok = plugin:nth_parameter(n, true)
    if ok[2] and plugin:parameter_is_input(port) then
      local _, pd = plugin:get_parameter_descriptor(port, ARDOUR.ParameterDescriptor())
      byName[pd[2].label] = n
    end
  end
  return byName
end

function ardour.velmora_insert(route)
  local insert = route:nth_plugin(0):to_insert()
  assert(not insert:isnil(), route:name() .. " has no plug-in")
  return insert
end

-- Ardour waits at exit for tracks and processors that Lua still holds.
function ardour.close()
  collectgarbage()
  collectgarbage()
  close_session()
end

return ardour
