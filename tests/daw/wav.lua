-- 32-bit float WAV files, read and written as raw sample bytes so comparisons are bit-exact.
-- Lua's own string.pack keeps the check free of tools Ardour's Lua does not have.
local wav = {}

local function chunks(bytes)
  local id = bytes:sub(1, 4)
  assert((id == "RIFF" or id == "RF64") and bytes:sub(9, 12) == "WAVE", "not a WAV file")
  local found, at = {}, 13
  while at + 8 <= #bytes do
    local name, size = bytes:sub(at, at + 3), string.unpack("<I4", bytes, at + 4)
    -- RF64 keeps the real size elsewhere; the data then runs to the end of the file.
    local last = math.min(at + 7 + size, #bytes)
    found[name] = found[name] or bytes:sub(at + 8, last)
    at = last + 1 + (size % 2)
  end
  return found
end

-- Returns {rate, channels = {bytes of channel 1, ...}}, each channel 4 bytes a sample.
function wav.read(path)
  local f = assert(io.open(path, "rb"))
  local found = chunks(f:read("a"))
  f:close()
  local fmt, data = assert(found["fmt "], "no fmt chunk"), assert(found["data"], "no data chunk")
  local format, count, rate, _, _, bits = string.unpack("<I2I2I4I4I2I2", fmt)
  if format == 0xFFFE then format = string.unpack("<I2", fmt, 25) end
  assert(format == 3 and bits == 32, path .. ": not 32-bit float")
  local frames = #data // (4 * count)
  local channels = {}
  for c = 1, count do
    local samples = {}
    for i = 0, frames - 1 do
      local at = (i * count + c - 1) * 4 + 1
      samples[#samples + 1] = data:sub(at, at + 3)
    end
    channels[c] = table.concat(samples)
  end
  return {rate = rate, channels = channels}
end

-- Writes channels given as sample values (or raw bytes) interleaved.
function wav.write(path, rate, channels)
  local raw = {}
  for c, ch in ipairs(channels) do
    if type(ch) == "string" then
      raw[c] = ch
    else
      local parts = {}
      for i, v in ipairs(ch) do parts[i] = string.pack("<f", v) end
      raw[c] = table.concat(parts)
    end
  end
  local frames, samples = #raw[1] // 4, {}
  for i = 0, frames - 1 do
    for c = 1, #raw do samples[#samples + 1] = raw[c]:sub(i * 4 + 1, i * 4 + 4) end
  end
  local data = table.concat(samples)
  local count = #raw
  local fmt = string.pack("<I2I2I4I4I2I2", 3, count, rate, rate * 4 * count, 4 * count, 32)
  local f = assert(io.open(path, "wb"))
  f:write("RIFF", string.pack("<I4", 4 + 8 + #fmt + 8 + #data), "WAVE",
          "fmt ", string.pack("<I4", #fmt), fmt, "data", string.pack("<I4", #data), data)
  f:close()
end

-- How many samples of two channels' bytes differ, and the largest difference.
function wav.compare(a, b)
  if a == b then return 0, 0 end
  local n = math.max(#a, #b) // 4
  local differing, worst = 0, 0
  for i = 0, n - 1 do
    local x, y = a:sub(i * 4 + 1, i * 4 + 4), b:sub(i * 4 + 1, i * 4 + 4)
    if x ~= y then
      differing = differing + 1
      if #x == 4 and #y == 4 then
        worst = math.max(worst, math.abs(string.unpack("<f", x) - string.unpack("<f", y)))
      else
        worst = math.huge
      end
    end
  end
  return differing, worst
end

return wav
