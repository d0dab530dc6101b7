object Form1: TForm1
  Caption = #130'l'#130'r '#130'o'#131'S'#131'V'#131'b'#131'N'
  Font.Charset = SHIFTJIS_CHARSET
  Tag = 300
  Width = -70000
  Big = -9999999999
  Wide = #12354#12356
  Empty = ''
  Buddy = nil
  Long = '012345678901234567890123456789012345678901234567890123456789' +
    'abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij' +
    'ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ' +
    'klmnopqrstklmnopqrstklmnopqrstklmnopqrstklmnopqrstklmnopqrst' +
    'KLMNOPQRSTKLMNOPQRSTKLMNOPQRSTKLMNOPQRSTKLMNOPQRSTKLMNOPQRST'
  Items.Strings = (
    'a'
    #146#141)
  object Button1: TButton [2]
    Left = -1
  end
end
