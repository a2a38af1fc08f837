// A stream implemented in managed code: a director connected with delegates, written and read
// through the stream exports.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

static partial class Scenarios {
  // The exports of this scenario, apart from other families' declarations.
  static class StreamExports {
    public delegate IntPtr HandleDelegate();
    public delegate uint StateDelegate();
    public delegate uint TransferDelegate(uint size, IntPtr buffer);
    public delegate byte PeekDelegate();
    public delegate void FlushDelegate();
    public delegate void SeekDelegate(long offset, int origin);

    [DllImport(Native.Lib)] public static extern IntPtr CSharp_Tamrel_new_StreamAccess();
    [DllImport(Native.Lib)] public static extern void CSharp_Tamrel_StreamAccess_director_connect(IntPtr self,
        HandleDelegate storage, HandleDelegate resourceId, HandleDelegate capabilities, StateDelegate good,
        StateDelegate eof, StateDelegate fail, TransferDelegate read, PeekDelegate peek, TransferDelegate write,
        FlushDelegate flush, StateDelegate tell, SeekDelegate seek);
    [DllImport(Native.Lib)] public static extern uint CSharp_Tamrel_StreamAccess_Write(IntPtr self, uint size, byte[] buffer);
    [DllImport(Native.Lib)] public static extern uint CSharp_Tamrel_StreamAccess_Read(IntPtr self, uint size, byte[] buffer);
    [DllImport(Native.Lib)] public static extern byte CSharp_Tamrel_StreamAccess_Peek(IntPtr self);
    [DllImport(Native.Lib)] public static extern void CSharp_Tamrel_StreamAccess_Seek(IntPtr self, long offset, int origin);
    [DllImport(Native.Lib)] public static extern uint CSharp_Tamrel_StreamAccess_Tell(IntPtr self);
    [DllImport(Native.Lib)] public static extern void CSharp_Tamrel_StreamAccess_Flush(IntPtr self);
    [DllImport(Native.Lib)] public static extern uint CSharp_Tamrel_StreamAccess_GetEof(IntPtr self);
    [DllImport(Native.Lib)] public static extern uint CSharp_Tamrel_StreamAccess_Support(IntPtr self, IntPtr flags);
    [DllImport(Native.Lib)] public static extern string CSharp_Tamrel_StreamAccess_ToString(IntPtr self);
    [DllImport(Native.Lib)] public static extern string CSharp_Tamrel_DataAccess_GetResourceId(IntPtr self);
    [DllImport(Native.Lib)] public static extern IntPtr CSharp_Tamrel_DataAccess_GetStorage(IntPtr self);
    [DllImport(Native.Lib)] public static extern uint CSharp_Tamrel_StreamAccess_TellSwigExplicitStreamAccess(IntPtr self);
    // The platform's long: 64 bits on Linux.
    [DllImport(Native.Lib)] public static extern long CSharp_Tamrel_StreamAccess_SharedCount(IntPtr self);
    [DllImport(Native.Lib)] public static extern void CSharp_Tamrel_delete_StreamAccess(IntPtr self);
    [DllImport(Native.Lib)] public static extern IntPtr CSharp_Tamrel_new_StreamAccessCapabilitySet__SWIG_1(ulong mask);
    [DllImport(Native.Lib)] public static extern void CSharp_Tamrel_delete_StreamAccessCapabilitySet(IntPtr self);
  }

  // The managed side of the stream: its bytes, its position, and the delegates bound to it,
  // kept alive as long as the native stream may call them.
  sealed class ManagedStream {
    public readonly List<byte> Bytes = new List<byte>();
    public int Position;
    public int Flushes;
    public readonly IntPtr Id = Marshal.StringToHGlobalAnsi("managed:scenario");
    public readonly IntPtr Capabilities = StreamExports.CSharp_Tamrel_new_StreamAccessCapabilitySet__SWIG_1(0x7);
    readonly List<Delegate> alive = new List<Delegate>();

    T Keep<T>(T d) where T : class { alive.Add((Delegate)(object)d); return d; }

    public void Connect(IntPtr handle) {
      StreamExports.CSharp_Tamrel_StreamAccess_director_connect(handle,
          Keep<StreamExports.HandleDelegate>(() => IntPtr.Zero),
          Keep<StreamExports.HandleDelegate>(() => Id),
          Keep<StreamExports.HandleDelegate>(() => Capabilities),
          Keep<StreamExports.StateDelegate>(() => 1),
          Keep<StreamExports.StateDelegate>(() => Position >= Bytes.Count ? 1u : 0u),
          Keep<StreamExports.StateDelegate>(() => 0),
          Keep<StreamExports.TransferDelegate>((size, buffer) => {
            int count = Math.Min((int)size, Math.Max(0, Bytes.Count - Position));
            Marshal.Copy(Bytes.GetRange(Position, count).ToArray(), 0, buffer, count);
            Position += count;
            return (uint)count;
          }),
          Keep<StreamExports.PeekDelegate>(() => Bytes[Position]),
          Keep<StreamExports.TransferDelegate>((size, buffer) => {
            var data = new byte[size];
            Marshal.Copy(buffer, data, 0, (int)size);
            if (Position > Bytes.Count) Bytes.AddRange(new byte[Position - Bytes.Count]);
            int overlap = Math.Min(data.Length, Bytes.Count - Position);
            Bytes.RemoveRange(Position, overlap);
            Bytes.InsertRange(Position, data);
            Position += data.Length;
            return size;
          }),
          Keep<StreamExports.FlushDelegate>(() => Flushes++),
          Keep<StreamExports.StateDelegate>(() => (uint)Position),
          Keep<StreamExports.SeekDelegate>((offset, origin) => {
            long origins = origin == 0 ? 0 : origin == 1 ? Position : Bytes.Count;
            Position = (int)(origins + offset);
          }));
    }

    public void Free() {
      StreamExports.CSharp_Tamrel_delete_StreamAccessCapabilitySet(Capabilities);
      Marshal.FreeHGlobal(Id);
      GC.KeepAlive(alive);
    }
  }

  [Scenario]
  static void Streams() {
    var managed = new ManagedStream();
    IntPtr stream = StreamExports.CSharp_Tamrel_new_StreamAccess();
    Check.True(stream != IntPtr.Zero, "director made");
    managed.Connect(stream);

    byte[] text = { (byte)'t', (byte)'a', (byte)'m', 0, 13, 10 };
    Check.Equal(6u, StreamExports.CSharp_Tamrel_StreamAccess_Write(stream, 6, text), "bytes written");
    Check.Equal(6, managed.Bytes.Count, "bytes reached the managed stream");
    Check.Equal(6u, StreamExports.CSharp_Tamrel_StreamAccess_Tell(stream), "position after the write");
    StreamExports.CSharp_Tamrel_StreamAccess_Seek(stream, 1, 0);
    Check.Equal((byte)'a', StreamExports.CSharp_Tamrel_StreamAccess_Peek(stream), "peek after the seek");
    var back = new byte[8];
    Check.Equal(5u, StreamExports.CSharp_Tamrel_StreamAccess_Read(stream, 8, back), "bytes read back");
    Check.Equal("am\0\r\n", System.Text.Encoding.ASCII.GetString(back, 0, 5), "the bytes read back");
    Check.Equal(1u, StreamExports.CSharp_Tamrel_StreamAccess_GetEof(stream), "at the end");
    StreamExports.CSharp_Tamrel_StreamAccess_Flush(stream);
    Check.Equal(1, managed.Flushes, "flush reached the managed stream");

    Check.Equal("managed:scenario", StreamExports.CSharp_Tamrel_DataAccess_GetResourceId(stream), "resource id");
    Check.Equal("StreamAccess(managed:scenario)", StreamExports.CSharp_Tamrel_StreamAccess_ToString(stream), "text");
    Check.True(StreamExports.CSharp_Tamrel_DataAccess_GetStorage(stream) == IntPtr.Zero, "no storage");
    IntPtr seek = StreamExports.CSharp_Tamrel_new_StreamAccessCapabilitySet__SWIG_1(0x4);
    IntPtr buffer = StreamExports.CSharp_Tamrel_new_StreamAccessCapabilitySet__SWIG_1(0x8);
    Check.Equal(1u, StreamExports.CSharp_Tamrel_StreamAccess_Support(stream, seek), "seek supported");
    Check.Equal(0u, StreamExports.CSharp_Tamrel_StreamAccess_Support(stream, buffer), "buffer not supported");
    StreamExports.CSharp_Tamrel_delete_StreamAccessCapabilitySet(seek);
    StreamExports.CSharp_Tamrel_delete_StreamAccessCapabilitySet(buffer);
    Check.Equal(2L, StreamExports.CSharp_Tamrel_StreamAccess_SharedCount(stream), "one handle and the count's copy");
    Check.NoReport();

    // The library's own tell, not the managed one: the base stream has no position.
    Check.Equal(0u, StreamExports.CSharp_Tamrel_StreamAccess_TellSwigExplicitStreamAccess(stream), "base tell");
    Check.Reported(Code.InvalidOperation, "stream does not support tell");

    StreamExports.CSharp_Tamrel_delete_StreamAccess(stream);
    managed.Free();
  }
}
